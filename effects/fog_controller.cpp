#include "effects/fog_controller.h"

#include <utility>

#include "front_end/pref_keys.h"
#include "platform/core/game_object.h"
#include "platform/prefs/prefs.h"

// Dresses before the other starts, so whatever copies the shared materials sees the dressed ones.
MS_REGISTER(FogController, -10);

void FogController::start() {
  switch (engine::Prefs::getInt(PrefKeys::Env)) {
    case 1: environment = EnvironmentType::Dirt; break;
    case 2: environment = EnvironmentType::Snow; break;
    case 3: environment = EnvironmentType::Rain; break;
    default: break;
  }
  onEnvSelect();
}

void FogController::onEnvSelect() {
  // A scene with fewer entries than environments keeps its materials as they are.
  const auto index = static_cast<size_t>(environment);
  if (index >= TrackData.size()) return;
  const TrackSetting& look = TrackData[index];
  // Set on every dressing, dry too: the materials are shared assets that outlive the scene.
  for (const auto& [road, texture] : {std::pair{RoadMtl1, look.RoadTexture1}, std::pair{RoadMtl2, look.RoadTexture2}})
    if (road) {
      road->mainTexture = texture;
      road->setFloat("_Wetness", look.roadWetness);
    }
  if (HillMtl) HillMtl->mainTexture = look.HillTexture;
  // Only this environment's sky shows; the others go first so that its colours are the last laid.
  for (size_t i = 0; i < TrackData.size(); ++i)
    if (engine::GameObject* sky = TrackData[i].skyDome.get(); sky && i != index) sky->setActive(false);
  if (engine::GameObject* sky = look.skyDome.get()) sky->setActive(true);
  for (const auto& f : Fog)
    if (FogShader* fog = f.get()) {
      fog->_fogColor = look.fogColor;
      if (fog->_mat) fog->_mat->setFloat("_FogDensity", look.fogDensity);
    }
}
