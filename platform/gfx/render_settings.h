#pragma once

#include "platform/core/math.h"
#include "platform/core/service.h"

namespace engine {

// Lighting and atmosphere of the loaded scene: what every camera sees around the lit
// objects. Get it with engine.service<RenderSettings>().
class RenderSettings : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::RenderSettings;
  explicit RenderSettings(Engine& e) : Service(e) {}

  Color ambientColor{0.21f, 0.23f, 0.26f, 1};
  float ambientIntensity = 1;
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;  // exponential fog: 1 - exp(-density x distance)
  Color skyTopColor{0.33f, 0.55f, 0.85f, 1};
  Color skyBottomColor{0.75f, 0.8f, 0.85f, 1};

  // The light and sky belong to the scene that set them: a level's haze must not
  // tint the screens loaded after it.
  void sceneUnloading() override {
    const RenderSettings defaults(engine());
    ambientColor = defaults.ambientColor;
    ambientIntensity = defaults.ambientIntensity;
    fog = defaults.fog;
    fogColor = defaults.fogColor;
    fogDensity = defaults.fogDensity;
    skyTopColor = defaults.skyTopColor;
    skyBottomColor = defaults.skyBottomColor;
  }
};

}  // namespace engine
