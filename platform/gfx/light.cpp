/*
 * Registers the Light component and the names of the LightType values.
 */
#include "platform/gfx/light.h"

namespace engine {
namespace {
const bool kEnums [[maybe_unused]] = registerEnum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}});
}  // namespace

MS_REGISTER(Light, 0);

}  // namespace engine
