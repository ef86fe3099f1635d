#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"

namespace engine {

// An on-screen driving button: holds its vehicle control while the pointer holds
// it. Letting go, being disabled or destroyed all let the control go, so a
// canvas switched off under the finger never leaves the bike on the throttle.
class OnScreenControl : public Component {
 public:
  VehicleControl control = VehicleControl::Throttle;

  void press();
  void release();
  bool pressed() const { return pressed_; }

  void onDisable() override { release(); }

  static void reflect(TypeBuilder<OnScreenControl>& r) { r.field("control", &OnScreenControl::control); }

 private:
  bool pressed_ = false;
};

}  // namespace engine
