#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_types.h"

namespace engine {

// What buttons, toggles, sliders and scroll bars share: the interactable flag and
// the rule for when the player can use one.
class Selectable : public Component {
 public:
  bool interactable = true;

  // Usable when its object is active in the hierarchy, the component enabled,
  // interactable set, every canvas group above allows interaction and the canvases
  // above are enabled. Otherwise false, with the first reason found in `whyNot`.
  bool canInteract(std::string* whyNot = nullptr) const;

 protected:
  virtual const char* kind() const = 0;

  template <class T>
  static void reflectSelectable(TypeBuilder<T>& r) {
    r.template field<bool>("interactable", &T::interactable);
  }
};

}  // namespace engine
