#pragma once
#include <string>

#include "platform/core/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Event onClick;

  // Whether a player could press it now; see Selectable::canInteract.
  bool canClick(std::string* whyNot = nullptr) const { return canInteract(whyNot); }
  // Fires onClick (the caller checks canClick when acting for the player).
  void click();

  static void reflect(TypeBuilder<Button>& r) {
    reflectSelectable(r);
    r.field("onClick", &Button::onClick);
  }

 protected:
  const char* kind() const override { return "Button"; }
};

}  // namespace engine
