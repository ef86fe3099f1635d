/*
 * On start, picks the equipped bike's entry and copies its main textures into the renderers'
 * material slots. A negative index leaves the scene's look and BikeIndex alone.
 */
#include "front_end/bike_texture.h"

#include "front_end/equipped_bike.h"

MS_REGISTER(BikeTexture, 0);

namespace {

// Slots the renderer lacks are skipped: a model with fewer parts keeps its look.
void dress(const engine::Handle<engine::MeshRenderer>& renderer, size_t slots,
           const std::shared_ptr<engine::Material>& from) {
  if (!renderer || !from) return;
  for (size_t i = 0; i < slots; ++i)
    if (auto m = renderer->material(i)) m->mainTexture = from->mainTexture;
}

}  // namespace

void BikeTexture::start() {
  const int k = equippedBike(BikeData.size(), "BikeTexture");
  if (k < 0) return;
  BikeIndex = k;
  const bikeMaterials& look = BikeData[static_cast<size_t>(k)];
  dress(BikeWheelF, 1, look.WheelMat);
  dress(BikeWheelR, 1, look.WheelMat);
  // One body texture covers up to three slots, and likewise for the mudguards.
  dress(BikeBody, 3, look.BodyMat);
  dress(BikeMudgaurd, 3, look.MudguardMat);
}
