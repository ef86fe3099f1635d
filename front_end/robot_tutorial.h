#pragma once
#include "front_end/hint_overlay.h"

// The hint over the level screen's environment buttons.
class RobotTutorial : public HintOverlay {
 public:
  RobotTutorial() : HintOverlay("RoboTutorial") {}
  static void reflect(engine::TypeBuilder<RobotTutorial>& r) { reflectHint(r); }
};
