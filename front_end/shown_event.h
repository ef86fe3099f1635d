#pragma once
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/reflect.h"

// Runs its bindings each time its object is shown, so a scene can hook a call to
// a dialog coming up without the dialog's owner knowing about it. It starts after
// every other component, so the showing and hiding a scene does while it sets
// itself up does not count.
class ShownEvent : public engine::Component {
 public:
  engine::Event onShown;

  void start() override { onShown.invoke(); }
  void onEnable() override {
    if (started()) onShown.invoke();
  }

  static void reflect(engine::TypeBuilder<ShownEvent>& r) { r.field("onShown", &ShownEvent::onShown); }
};
