#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // Turns the group's other active toggles off, firing their events.
  void turnOthersOff(const Toggle& on);
  // Whether `t` may go off: allowed, or another toggle of the group is on.
  bool mayTurnOff(const Toggle& t) const;

  static void reflect(TypeBuilder<ToggleGroup>& r) { r.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }
};

}  // namespace engine
