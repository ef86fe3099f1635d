/*
 * Registers SpriteRenderer, which lets the registry find it by name.
 */
#include "platform/gfx/sprite_renderer.h"

namespace engine {

MS_REGISTER(SpriteRenderer, 0);

}  // namespace engine
