#pragma once
// How one environment looks: its road and hill materials, sky, haze, light and
// weather. An asset of the manifest ("EnvironmentLook"), so a look is a data edit.
#include <memory>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"

struct EnvironmentLook : engine::Asset {
  static constexpr const char* kAssetType = "EnvironmentLook";

  std::shared_ptr<engine::Material> Track;
  std::shared_ptr<engine::Material> Ground;
  engine::Color SkyTop = engine::Color::white();
  engine::Color SkyBottom = engine::Color::white();
  engine::Color Fog = engine::Color::white();
  float FogDensity = 0;
  engine::Color Ambient = engine::Color::white();
  bool Rain = false;  // drops fall ahead of the player's camera

  static void reflect(engine::TypeBuilder<EnvironmentLook>& r) {
    r.field("Track", &EnvironmentLook::Track)
        .field("Ground", &EnvironmentLook::Ground)
        .field("SkyTop", &EnvironmentLook::SkyTop)
        .field("SkyBottom", &EnvironmentLook::SkyBottom)
        .field("Fog", &EnvironmentLook::Fog)
        .field("FogDensity", &EnvironmentLook::FogDensity)
        .field("Ambient", &EnvironmentLook::Ambient)
        .field("Rain", &EnvironmentLook::Rain);
  }
};
