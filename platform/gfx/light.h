#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

enum class LightType { Directional, Point };

// A directional light shines along its object's forward axis; a point light from
// its position out to `range`.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::white();
  float intensity = 1;
  float range = 10;

  static void reflect(TypeBuilder<Light>& r) {
    r.field("type", &Light::type).field("color", &Light::color).field("intensity", &Light::intensity).field(
        "range", &Light::range);
  }
};

}  // namespace engine
