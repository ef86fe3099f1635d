#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"
#include "platform/gfx/texture.h"

// The rider's skin and helmet and the bike's paint of one bike index.
struct PlayerSkins {
  std::shared_ptr<engine::Texture> SkinTexture;
  std::shared_ptr<engine::Texture> HelmatTexture;
  std::shared_ptr<engine::Texture> BikeTexture;

  static void reflect(engine::TypeBuilder<PlayerSkins>& r) {
    r.field("SkinTexture", &PlayerSkins::SkinTexture)
        .field("HelmatTexture", &PlayerSkins::HelmatTexture)
        .field("BikeTexture", &PlayerSkins::BikeTexture);
  }
};

struct BikeUpgradeData {
  float Speed = 0;

  static void reflect(engine::TypeBuilder<BikeUpgradeData>& r) { r.field("Speed", &BikeUpgradeData::Speed); }
};

// Gameplay scene: puts the chosen bike's skin, helmet and paint textures on the
// scene's shared materials when it starts.
class UpgradePlayerStat : public engine::Component {
 public:
  std::shared_ptr<engine::Material> SkinMaterial;
  std::shared_ptr<engine::Material> HelmatMaterial;
  std::shared_ptr<engine::Material> BikeMaterial;
  int UpgradeValue = 0;
  std::vector<BikeUpgradeData> bikeUpgradeData;
  std::vector<PlayerSkins> playerSkins;

  void start() override;

  static void reflect(engine::TypeBuilder<UpgradePlayerStat>& r) {
    r.field("SkinMaterial", &UpgradePlayerStat::SkinMaterial)
        .field("HelmatMaterial", &UpgradePlayerStat::HelmatMaterial)
        .field("BikeMaterial", &UpgradePlayerStat::BikeMaterial)
        .field("UpgradeValue", &UpgradePlayerStat::UpgradeValue)
        .field("bikeUpgradeData", &UpgradePlayerStat::bikeUpgradeData)
        .field("playerSkins", &UpgradePlayerStat::playerSkins);
  }
};
