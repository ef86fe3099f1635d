/*
 * Registers the enums' value names during static initialisation and supplies the triangle wave
 * that the timed effects sample.
 */
#include "effects/effect_types.h"

#include <cmath>

#include "platform/core/reflect.h"

static const bool kEffectEnumNames [[maybe_unused]] =
    engine::registerEnum<FadeType>("FadeType", {{"FadeIn", 0}, {"FadeOut", 1}}) &&
    engine::registerEnum<SkinType>("SkinType", {{"MeshRenderer", 0}, {"SkinMeshRenderer", 1}}) &&
    engine::registerEnum<ExtraMeshes>("ExtraMeshes", {{"NotUseable", 0}, {"HaveExtraMeshes", 1}}) &&
    engine::registerEnum<MeshType>("MeshType", {{"skinMesh", 0}, {"Mesh", 1}}) &&
    engine::registerEnum<OffsetDirection>("OffsetDirection", {{"right", 0}, {"left", 1}, {"up", 2}, {"down", 3}}) &&
    engine::registerEnum<EnvironmentType>("EnvironmentType", {{"Dirt", 0}, {"Snow", 1}, {"Rain", 2}});

float PingPong(double t, double length) {
  // A zero length would make fmod return NaN.
  if (length <= 0) return 0;
  // With length 3, t = 4 gives m = 4 and so 6 - 4 = 2; fabs mirrors negative times.
  const double m = std::fmod(std::fabs(t), length * 2);
  return static_cast<float>(m <= length ? m : length * 2 - m);
}
