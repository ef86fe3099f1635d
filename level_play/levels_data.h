/*
 * Plain records that carry the settings of levels and environments to the gameplay code. Neither
 * struct has logic of its own: reflect registers each field under its own name, so a field added
 * here needs its line there as well before the engine can reach it by name. Scene objects are held
 * as handles, which may be empty, while textures are shared pointers that the record keeps alive.
 */
#pragma once
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/texture.h"

// One level index of the gameplay scene, configured with the scene.
struct LevelsData {
  bool IfLevelConsistTime = false;
  float LevelsTime = 0;
  // After scene set-up this and LevelsPosition refer to the objects of the chosen mode, not of
  // another one.
  engine::Handle<engine::GameObject> Levels;
  engine::Handle<engine::GameObject> LevelsPosition;
  engine::Handle<engine::GameObject> CheckPointContainer;
  engine::Handle<engine::GameObject> StartPointContainer;
  engine::Handle<engine::GameObject> FinishPointContainer;
  engine::Handle<engine::GameObject> FinishCam;
  int ClimateNum = 0;

  static void reflect(engine::TypeBuilder<LevelsData>& r) {
    r.field("IfLevelConsistTime", &LevelsData::IfLevelConsistTime)
        .field("LevelsTime", &LevelsData::LevelsTime)
        .field("Levels", &LevelsData::Levels)
        .field("LevelsPosition", &LevelsData::LevelsPosition)
        .field("CheckPointContainer", &LevelsData::CheckPointContainer)
        .field("StartPointContainer", &LevelsData::StartPointContainer)
        .field("FinishPointContainer", &LevelsData::FinishPointContainer)
        .field("FinishCam", &LevelsData::FinishCam)
        .field("ClimateNum", &LevelsData::ClimateNum);
  }
};

// The look of one environment (dirt, snow, rain), read by the environment dressing.
struct TrackSetting {
  std::shared_ptr<engine::Texture> RoadTexture1;
  std::shared_ptr<engine::Texture> RoadTexture2;
  std::shared_ptr<engine::Texture> HillTexture;
  engine::Handle<engine::GameObject> skyDome;
  engine::Color fogColor;
  // At the default 0.005, a distance of 100 metres gives 1 - exp(-0.5), about 0.39 of full fog.
  float fogDensity = 0.005f;  // of the fog pass: 1 - exp(-density x metres)
  float roadWetness = 0;      // 0 dry to 1 soaked: the roads' "_Wetness"

  static void reflect(engine::TypeBuilder<TrackSetting>& r) {
    r.field("RoadTexture1", &TrackSetting::RoadTexture1)
        .field("RoadTexture2", &TrackSetting::RoadTexture2)
        .field("HillTexture", &TrackSetting::HillTexture)
        .field("skyDome", &TrackSetting::skyDome)
        .field("fogColor", &TrackSetting::fogColor)
        .field("fogDensity", &TrackSetting::fogDensity)
        .field("roadWetness", &TrackSetting::roadWetness);
  }
};
