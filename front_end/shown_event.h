#pragma once
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/reflect.h"

// Runs its bindings each time its object is shown, so a scene can hook a call
// to a dialog coming up without the dialog's owner knowing about it.
class ShownEvent : public engine::Component {
 public:
  engine::Event onShown;

  void onEnable() override { onShown.invoke(); }

  static void reflect(engine::TypeBuilder<ShownEvent>& r) { r.field("onShown", &ShownEvent::onShown); }
};
