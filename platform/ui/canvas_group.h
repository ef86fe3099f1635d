#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace engine {

// Fades and gates a UI subtree: alpha multiplies down the tree, a group that is
// not interactable makes every control below unusable, and one that does not
// block raycasts lets the pointer pass through its graphics.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void reflect(TypeBuilder<CanvasGroup>& r) {
    r.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  }
};

}  // namespace engine
