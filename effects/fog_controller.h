#pragma once
#include <memory>
#include <vector>

#include "effects/effect_types.h"
#include "effects/fog_shader.h"
#include "level_play/levels_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"

// Dresses the scene's shared road and hill materials for the environment that
// "Env" chose (1 dirt, 2 snow, 3 rain; anything else keeps `environment`), from
// that environment's entry of TrackData; the fog passes listed in `Fog` take the
// entry's fog colour and density, the roads its wetness, and of the entries' sky
// domes only the entry's own is shown. Materials and skies left unset are not touched.
class FogController : public engine::Component {
 public:
  EnvironmentType environment = EnvironmentType::Dirt;
  std::shared_ptr<engine::Material> RoadMtl1;
  std::shared_ptr<engine::Material> RoadMtl2;
  std::shared_ptr<engine::Material> HillMtl;
  std::vector<TrackSetting> TrackData;
  std::vector<engine::Handle<FogShader>> Fog;

  void start() override;

  static void reflect(engine::TypeBuilder<FogController>& r) {
    r.field("environment", &FogController::environment)
        .field("RoadMtl1", &FogController::RoadMtl1)
        .field("RoadMtl2", &FogController::RoadMtl2)
        .field("HillMtl", &FogController::HillMtl)
        .field("TrackData", &FogController::TrackData)
        .field("Fog", &FogController::Fog);
  }

 private:
  void onEnvSelect();
};
