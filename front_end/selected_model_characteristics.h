#pragma once
#include "platform/core/reflect.h"

// One bike's ratings (0 to 100) and price, set up with the scene that shows or
// rides the bikes, in the bikes' order.
struct SelectedModelCharacteristics {
  float Speed = 0;
  float Brakes = 0;
  float RoadGrip = 0;
  int Price = 0;

  static void reflect(engine::TypeBuilder<SelectedModelCharacteristics>& r) {
    r.field("Speed", &SelectedModelCharacteristics::Speed)
        .field("Brakes", &SelectedModelCharacteristics::Brakes)
        .field("RoadGrip", &SelectedModelCharacteristics::RoadGrip)
        .field("Price", &SelectedModelCharacteristics::Price);
  }
};
