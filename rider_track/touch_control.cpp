/*
 * Turns an object by dragging, with pointer events only setting state and update doing the
 * rotation each frame. While a drag is held, theSpeed follows the mouse axes and avgSpeed trails
 * it. The first update after the hold ends takes avgSpeed over as theSpeed, which then eases
 * towards zero.
 */
#include "rider_track/touch_control.h"

#include "platform/core/auto_spinner.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/gfx/camera.h"
#include "platform/input/input.h"

MS_REGISTER(TouchControl, 0);

void TouchControl::SetSpinner(bool on) {
  if (auto* spinner = gameObject()->getComponent<engine::AutoSpinner>()) spinner->setEnabled(on);
}

void TouchControl::onPointerDown(const engine::PointerEvent&) {
  SetSpinner(false);
  // Drops a spinner return still pending from an earlier release, which would otherwise fire in
  // mid-drag.
  cancelInvoke();
}

void TouchControl::onDrag(const engine::PointerEvent&) { isDragging = true; }

void TouchControl::onPointerUp(const engine::PointerEvent&) { invoke("EnableScript", 4, [this] { EnableScript(); }); }

void TouchControl::EnableScript() { SetSpinner(true); }

void TouchControl::update() {
  const engine::Input& input = engine().service<engine::Input>();
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (input.pointerHeld() && isDragging) {
    theSpeed = {-input.getAxis("Mouse X"), input.getAxis("Mouse Y"), 1};
    // At 60 frames a second dt * 200 is about 3.3 and clamps to 1, so avgSpeed equals theSpeed;
    // smoothing appears only above 200 frames a second.
    avgSpeed = engine::lerp(avgSpeed, theSpeed, engine::clamp01(dt * 200));
  } else {
    if (isDragging) {
      isDragging = false;
      theSpeed = avgSpeed;
    }
    theSpeed = engine::lerp(theSpeed, engine::Vec3{}, engine::clamp01(dt * lerpSpeed));
  }
  const engine::Camera* view = engine::Camera::current(engine());
  // An upside-down camera gives -1 and reverses the turn, so the drag still matches the view.
  const float up = view ? view->transform().up().y : 1;
  transform().rotate({0, up * theSpeed.x * rotationSpeed, 0}, true);
}
