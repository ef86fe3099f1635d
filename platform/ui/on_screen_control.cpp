/*
 * Turns a press on the button into a vehicle control held on Input under the on-screen source, and
 * a release into letting it go.
 */
#include "platform/ui/on_screen_control.h"

#include "platform/core/engine.h"

namespace engine {

static const bool kControlNames [[maybe_unused]] =
    registerEnum<VehicleControl>("VehicleControl", {{"Throttle", 0}, {"Brake", 1}, {"Left", 2}, {"Right", 3}});

void OnScreenControl::press() {
  pressed_ = true;
  engine().service<Input>().setControlHeld(control, true, kControlSourceOnScreen);
}

void OnScreenControl::release() {
  // Also reached from onDisable(), so a button that is not held leaves the control alone.
  if (!pressed_) return;
  pressed_ = false;
  if (Input* in = engine().findService<Input>()) in->setControlHeld(control, false, kControlSourceOnScreen);
}

MS_REGISTER(OnScreenControl, 0);

}  // namespace engine
