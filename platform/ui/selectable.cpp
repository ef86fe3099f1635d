/*
 * Decides whether a control can be used and gives the reason when it cannot.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_tree.h"

namespace engine {

static const bool kDirectionNames [[maybe_unused]] = registerEnum<SlideDirection>(
    "Direction", {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});

bool Selectable::canInteract(std::string* whyNot) const {
  std::string why;
  // An inactive object or disabled component is reported ahead of the interactable flag, other
  // blockers after it; an empty reason means usable.
  if (!gameObject()->activeInHierarchy() || !enabled())
    why = uiBlocker(*this, kind());
  else if (!interactable)
    why = std::string(kind()) + " on " + gameObject()->path() + " is not interactable";
  else
    why = uiBlocker(*this, kind());
  if (whyNot) *whyNot = why;
  return why.empty();
}

}  // namespace engine
