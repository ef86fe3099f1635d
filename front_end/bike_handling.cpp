/*
 * When the scene starts, looks up the equipped bike's index and multiplies the kit's settings in
 * place, by factors taken from the rating gaps to the first entry.
 */
#include "front_end/bike_handling.h"

#include "front_end/equipped_bike.h"

MS_REGISTER(BikeHandling, 0);

namespace {

// A rating 20 points above the reference with a gain of 0.5 turns 100 into 110; equal ratings
// change nothing.
float scaled(float setting, float gain, float rating, float reference) {
  return setting * (1 + gain * (rating - reference) / 100);
}

}  // namespace

void BikeHandling::start() {
  const int k = equippedBike(ModelSpecs.size(), "BikeHandling");
  // The first bike rides on the scene's settings exactly as they stand.
  if (k <= 0 || !Bike) return;
  const SelectedModelCharacteristics& base = ModelSpecs.front();
  const SelectedModelCharacteristics& bike = ModelSpecs[static_cast<size_t>(k)];
  engine::BikeController& kit = *Bike;
  kit.maxSpeed = scaled(kit.maxSpeed, kTopSpeedGain, bike.Speed, base.Speed);
  kit.engineForce = scaled(kit.engineForce, kDriveGain, bike.Speed, base.Speed);
  kit.brakeForce = scaled(kit.brakeForce, kBrakeGain, bike.Brakes, base.Brakes);
  kit.grip = scaled(kit.grip, kGripGain, bike.RoadGrip, base.RoadGrip);
}
