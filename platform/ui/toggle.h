#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle_group.h"

namespace engine {

class Toggle : public Selectable {
 public:
  bool isOn = true;
  Handle<ToggleGroup> group;
  Event onValueChanged;  // passes the new state

  // Sets the state; fires onValueChanged only when it changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn = on; }
  // What a player's click does: flip, unless the group must keep it on.
  void click();

  static void reflect(TypeBuilder<Toggle>& r) {
    reflectSelectable(r);
    r.field("isOn", &Toggle::isOn)
        .field("group", &Toggle::group)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("setIsOn", &Toggle::setIsOn);
  }

 protected:
  const char* kind() const override { return "Toggle"; }
};

}  // namespace engine
