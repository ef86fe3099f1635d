#pragma once
#include "front_end/hint_overlay.h"

// The hint over the driving controls, on the first real ride.
class CarTutorial : public HintOverlay {
 public:
  CarTutorial() : HintOverlay("CarTutorial") {}
  static void reflect(engine::TypeBuilder<CarTutorial>& r) { reflectHint(r); }
};
