#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/reflect.h"

// A trigger volume that runs its bindings when an object with `Tag` (any object
// when empty) enters it: a goal the scene wires to whatever it completes.
class TriggerEvent : public engine::Component {
 public:
  std::string Tag;
  engine::Event onEnter;

  void onTriggerEnter(const engine::Contact& contact) override {
    if (Tag.empty() || contact.tag == Tag) onEnter.invoke();
  }

  static void reflect(engine::TypeBuilder<TriggerEvent>& r) {
    r.field("Tag", &TriggerEvent::Tag).field("onEnter", &TriggerEvent::onEnter);
  }
};
