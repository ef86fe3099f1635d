/*
 * Changes a toggle's state and tells its group and listeners, in that order.
 */
#include "platform/ui/toggle.h"

namespace engine {

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  // Stored first, so listeners of the toggles the group turns off already see this one on.
  isOn = on;
  if (on && group) group->turnOthersOff(*this);
  onValueChanged.invoke(Value(on));
}

void Toggle::click() {
  if (isOn && group && !group->mayTurnOff(*this)) return;
  setIsOn(!isOn);
}

MS_REGISTER(Toggle, 0);

}  // namespace engine
