/*
 * At start, looks up the equipped bike's index and puts that entry's three textures on the
 * materials.
 */
#include "front_end/upgrade_player_stat.h"

#include "front_end/equipped_bike.h"

MS_REGISTER(UpgradePlayerStat, 0);

namespace {

// A missing material is skipped, but a null texture is still assigned and replaces the old one.
void dress(const std::shared_ptr<engine::Material>& material, const std::shared_ptr<engine::Texture>& texture) {
  if (material) material->mainTexture = texture;
}

}  // namespace

void UpgradePlayerStat::start() {
  const int k = equippedBike(playerSkins.size(), "UpgradePlayerStat");
  // A negative index means no usable entry, so the materials stay as they are.
  if (k < 0) return;
  UpgradeValue = k;
  const PlayerSkins& skin = playerSkins[static_cast<size_t>(k)];
  dress(SkinMaterial, skin.SkinTexture);
  dress(BikeMaterial, skin.BikeTexture);
  dress(HelmatMaterial, skin.HelmatTexture);
}
