#pragma once
#include <vector>

#include "front_end/selected_model_characteristics.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/vehicle/bike_controller.h"

// Gameplay scene: makes the chosen bike ride by its ratings. The kit's settings
// in the scene are the first bike's; another bike scales them by how far its
// ratings lie from the first's: speed sets top speed and drive, brakes the brake
// force, road grip the tyre grip (docs/bikes.md has the numbers).
class BikeHandling : public engine::Component {
 public:
  engine::Handle<engine::BikeController> Bike;
  std::vector<SelectedModelCharacteristics> ModelSpecs;

  // Share of a rating point, per 100 points above the first bike's, that each
  // setting gains.
  static constexpr float kTopSpeedGain = 0.5f;
  static constexpr float kDriveGain = 0.9f;
  static constexpr float kBrakeGain = 1.0f;
  static constexpr float kGripGain = 0.8f;

  void start() override;

  static void reflect(engine::TypeBuilder<BikeHandling>& r) {
    r.field("Bike", &BikeHandling::Bike).field("ModelSpecs", &BikeHandling::ModelSpecs);
  }
};
