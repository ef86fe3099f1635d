#include "front_end/horizontal_scroll.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_tree.h"

MS_REGISTER(HorizontalScroll, 0);

void HorizontalScroll::update() {
  if (engine::Scrollbar* bar = scrollbar.get(); bar && bar->canInteract()) follow(*bar);
  if (scrollbar && content) content->anchoredPosition.x = -scrollbar->value * distance;
}

void HorizontalScroll::follow(engine::Scrollbar& bar) {
  engine::Input& in = engine().service<engine::Input>();
  engine::PointerRouter& router = engine().service<engine::PointerRouter>();
  // The wheel turned away from the player goes back towards the start, as on a page.
  const engine::ScreenPoint turn = in.wheel();
  if (turn.x != 0 || turn.y != 0) bar.setValue(engine::clamp01(bar.value + (turn.x - turn.y) * wheelStep));

  if (!in.pointerHeld() || !router.pressing()) {
    tracking_ = swiping_ = false;
    return;
  }
  if (in.pointerDown()) {
    const auto rect = engine::screenRect(*gameObject(), router.screenWidth(), router.screenHeight());
    const engine::ScreenPoint at = router.pressPosition();
    tracking_ = rect && rect->contains(at.x, at.y);
    swiping_ = false;
    grabbedValue_ = bar.value;
  }
  if (!tracking_ || distance <= 0) return;
  const float moved = in.pointerPosition().x - router.pressPosition().x;
  if (!swiping_ && std::fabs(moved) > swipeThreshold) {
    swiping_ = true;
    router.cancelPress();
  }
  if (!swiping_) return;
  const engine::Canvas* canvas = gameObject()->getComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFor(router.screenWidth(), router.screenHeight()) : 1;
  // The content follows the finger: dragging left shows what lies to the right.
  bar.setValue(engine::clamp01(grabbedValue_ - moved / (distance * scale)));
}
