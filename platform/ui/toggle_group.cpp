/*
 * Finds a toggle's group mates by asking the engine for toggles, since the group keeps no member
 * list of its own.
 */
#include "platform/ui/toggle_group.h"

#include "platform/core/engine.h"
#include "platform/ui/toggle.h"

namespace engine {

void ToggleGroup::turnOthersOff(const Toggle& on) {
  // Handles are gathered before any state changes, because setIsOn runs listeners, and one of them
  // may destroy a toggle still waiting here.
  std::vector<Handle<Toggle>> members;
  for (Toggle* t : engine().findObjectsOfType<Toggle>())
    if (t != &on && t->group == this && t->isOn) members.emplace_back(t);
  for (auto& t : members)
    if (t) t->setIsOn(false);
}

bool ToggleGroup::mayTurnOff(const Toggle& t) const {
  if (allowSwitchOff) return true;
  for (Toggle* other : engine().findObjectsOfType<Toggle>())
    if (other != &t && other->group == this && other->isOn) return true;
  return false;
}

MS_REGISTER(ToggleGroup, 0);

}  // namespace engine
