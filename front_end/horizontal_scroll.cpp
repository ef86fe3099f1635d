/*
 * Moves a strip of content to match a scroll bar. Each update first lets the wheel and a swipe
 * change the bar, then places the content from the bar's value, so input shows in the same frame.
 * The bar holds the only position; the swipe state lasts for one press.
 */
#include "front_end/horizontal_scroll.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/pointer_router.h"
#include "platform/ui/ui_tree.h"

MS_REGISTER(HorizontalScroll, 0);

void HorizontalScroll::update() {
  if (engine::Scrollbar* bar = scrollbar.get(); bar && bar->canInteract()) follow(*bar);
  if (scrollbar && content) content->anchoredPosition.x = -scrollbar->value * travel();
}

// Works from screen sizes when no distance is set: a strip 1600 pixels wide in a list of 1000, at
// canvas scale 2, gives (1600 - 1000) / 2 = 300 units. A strip that already fits gives 0.
float HorizontalScroll::travel() const {
  if (distance > 0 || !content) return distance;
  const engine::PointerRouter& router = engine().service<engine::PointerRouter>();
  const auto own = engine::screenRect(*gameObject(), router.screenWidth(), router.screenHeight());
  const auto strip = engine::screenRect(*content->gameObject(), router.screenWidth(), router.screenHeight());
  const engine::Canvas* canvas = gameObject()->getComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFor(router.screenWidth(), router.screenHeight()) : 1;
  if (!own || !strip || scale <= 0) return 0;
  return std::max(0.0f, (strip->width - own->width) / scale);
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
    // The swipe is measured from the value at the press, so rounding and clamping do not add up
    // over frames.
    grabbedValue_ = bar.value;
  }
  const float along = travel();
  if (!tracking_ || along <= 0) return;
  const float moved = in.pointerPosition().x - router.pressPosition().x;
  if (!swiping_ && std::fabs(moved) > swipeThreshold) {
    swiping_ = true;
    router.cancelPress();
  }
  if (!swiping_) return;
  // The finger moves in pixels and travel is in canvas units, hence the scale: with travel 300 and
  // scale 2, 150 pixels to the left add 150 / 600 = 0.25 to the grabbed value.
  const engine::Canvas* canvas = gameObject()->getComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFor(router.screenWidth(), router.screenHeight()) : 1;
  // The content follows the finger: dragging left shows what lies to the right.
  bar.setValue(engine::clamp01(grabbedValue_ - moved / (along * scale)));
}
