/*
 * Turns pointer and touch positions into control actions and handler callbacks. press() picks one
 * target, from the UI draw list first and the world picker otherwise, and keeps it in a handle;
 * drag() and release() act on that target wherever the pointer has moved. Callbacks may destroy
 * the target, so the handle is tested again between steps that can run them.
 */
#include "platform/ui/pointer_router.h"

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/on_screen_control.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace engine {

namespace {

bool handlesPointer(const GameObject& go, bool uiControls) {
  for (auto& c : go.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    if (dynamic_cast<PointerHandler*>(c.get())) return true;
    if (uiControls && (dynamic_cast<Selectable*>(c.get()) || dynamic_cast<OnScreenControl*>(c.get()))) return true;
  }
  return false;
}

// The nearest object from `go` up that takes pointer events.
GameObject* handlerOf(GameObject* go, bool uiControls) {
  for (; go; go = go->parent())
    if (handlesPointer(*go, uiControls)) return go;
  return nullptr;
}

// Where the point falls along a track, 0..1 in the direction's sense; a handle
// `handle` (fraction of the track) long is centred on the point.
float along(const ScreenRect& r, SlideDirection d, float x, float y, float handle) {
  const float len = isVertical(d) ? r.height : r.width;
  const float pos = isVertical(d) ? y - r.y : x - r.x;
  const float h = len * clamp01(handle);
  // On a track 100 long with handle 0.2, h is 20: pos 10 gives 0, 50 gives 0.5 and 90 gives 1. A
  // handle as long as the track has no travel, so t is 0 and nothing is divided by zero.
  const float t = len - h > 0 ? clamp01((pos - h / 2) / (len - h)) : 0;
  return isReversed(d) ? 1 - t : t;
}

}  // namespace

void PointerRouter::setScreenSize(float width, float height) {
  width_ = width;
  height_ = height;
}

std::optional<UiElement> PointerRouter::raycast(float x, float y) const {
  const auto list = uiDrawList(engine(), width_, height_);
  // The list is in draw order, so walking it backwards meets the topmost graphic first.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->graphic->raycastTarget && it->blocksRaycasts && it->rect.contains(x, y)) return *it;
  return std::nullopt;
}

// drag() and release() build the event before they move last_; press() sets last_ first, so its
// delta is zero.
PointerEvent PointerRouter::event(float x, float y) const { return {{x, y}, {x - last_.x, y - last_.y}, pressAt_}; }

void PointerRouter::notify(GameObject& target, void (PointerHandler::*hook)(const PointerEvent&),
                           const PointerEvent& ev) {
  // Handlers may switch objects off or destroy them: visit the ones present now,
  // each only while it is still there and enabled.
  std::vector<Handle<Component>> handlers;
  for (auto& c : target.components())
    if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
  for (auto& h : handlers)
    if (h && h->isActiveAndEnabled()) (dynamic_cast<PointerHandler*>(h.get())->*hook)(ev);
}

void PointerRouter::slideTo(GameObject& target, float x, float y) {
  auto rect = screenRect(target, width_, height_);
  if (!rect) return;
  // A slider's handle is centred on its value, so it counts as length 0 here; a scroll bar's
  // handle takes up part of the track.
  if (Slider* s = target.getComponent<Slider>(); s && s->canInteract())
    s->setNormalizedValue(along(*rect, s->direction, x, y, 0));
  if (Scrollbar* s = target.getComponent<Scrollbar>(); s && s->canInteract())
    s->setValue(along(*rect, s->direction, x, y, s->size));
}

void PointerRouter::releaseHolds() {
  if (GameObject* t = pressed_.get())
    for (OnScreenControl* c : t->getComponents<OnScreenControl>()) c->release();
}

void PointerRouter::press(float x, float y) {
  // A second press without a release between them lets the old control go first; its handlers hear
  // no onPointerUp.
  if (pressing_) {
    releaseHolds();
    pressed_.reset();
  }
  engine().service<Input>().pressPointer(x, y);
  pressing_ = true;
  pressAt_ = last_ = {x, y};
  const PointerEvent ev = event(x, y);

  if (auto hit = raycast(x, y)) {
    // A UI graphic ends the search even when no control is found above it, so the press does not
    // fall through to the world.
    pressedUi_ = true;
    pressed_ = handlerOf(hit->graphic->gameObject(), true);
    if (!pressed_) return;
    for (OnScreenControl* c : pressed_->getComponents<OnScreenControl>())
      if (uiBlocker(*c, "OnScreenControl").empty()) c->press();
    if (pressed_) slideTo(*pressed_, x, y);
    if (pressed_) notify(*pressed_, &PointerHandler::onPointerDown, ev);
    return;
  }
  pressedUi_ = false;
  pressed_ = picker_ ? handlerOf(picker_(x, y), false) : nullptr;
  if (pressed_) notify(*pressed_, &PointerHandler::onPointerDown, ev);
}

void PointerRouter::drag(float x, float y) {
  engine().service<Input>().movePointer(x, y);
  const PointerEvent ev = event(x, y);
  last_ = {x, y};
  if (!pressing_ || !pressed_) return;
  if (pressedUi_) slideTo(*pressed_, x, y);
  if (pressed_) notify(*pressed_, &PointerHandler::onDrag, ev);
}

void PointerRouter::release(float x, float y) {
  engine().service<Input>().releasePointer(x, y);
  const PointerEvent ev = event(x, y);
  last_ = {x, y};
  if (!pressing_) return;
  pressing_ = false;
  // pressed_ is cleared before the handlers run; this copy still names the target for onPointerUp
  // and the click.
  Handle<GameObject> target = pressed_;
  releaseHolds();
  pressed_.reset();
  if (!target) return;
  notify(*target, &PointerHandler::onPointerUp, ev);
  if (!pressedUi_ || !target) return;

  // A click is a press and a release on the same control.
  auto hit = raycast(x, y);
  // Compares the controls, not the graphics, so a press on a button's label and a release on its
  // background still click.
  if (!hit || handlerOf(hit->graphic->gameObject(), true) != target.get()) return;
  if (Button* b = target->getComponent<Button>(); b && b->canClick()) b->click();
  if (!target) return;
  if (Toggle* t = target->getComponent<Toggle>(); t && t->canInteract()) t->click();
}

// pressing_ stays true until release(), which then finds no target and clicks nothing; drags until
// then reach no handler.
void PointerRouter::cancelPress() {
  releaseHolds();
  pressed_.reset();
}

void PointerRouter::touchDown(int id, float x, float y) {
  // touch_ is -1 while no finger is tracked, so ids must be 0 or more.
  if (touch_ >= 0) return;
  touch_ = id;
  press(x, y);
}

void PointerRouter::touchMove(int id, float x, float y) {
  if (id == touch_) drag(x, y);
}

void PointerRouter::touchUp(int id, float x, float y) {
  if (id != touch_) return;
  touch_ = -1;
  release(x, y);
}

void PointerRouter::beginFrame() {
  // Only presses on UI are checked; one on a 3D object is kept.
  if (!pressing_ || !pressedUi_ || !pressed_) return;
  if (uiBlocker(*pressed_).empty()) return;
  releaseHolds();
  pressed_.reset();
}

}  // namespace engine
