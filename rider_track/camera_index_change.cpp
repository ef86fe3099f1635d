/*
 * Steps through a list of cameras by switching their objects on and off. Both start and
 * changeCamera go through the same helpers, which check the index and the handle, so an unset
 * entry is passed over without a crash but still takes its turn in the cycle.
 */
#include "rider_track/camera_index_change.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

MS_REGISTER(CameraIndexChange, 0);

void CameraIndexChange::SetCameraActive(size_t index, bool active) {
  if (index < cameras.size())
    if (engine::Camera* c = cameras[index].get()) c->gameObject()->setActive(active);
}

void CameraIndexChange::LogEnabled(size_t index) {
  engine::Camera* c = index < cameras.size() ? cameras[index].get() : nullptr;
  engine::Log::info("Camera with name: " + (c ? c->gameObject()->name : std::string()) + ", is now enabled");
}

void CameraIndexChange::start() {
  currentCameraIndex = 0;
  for (size_t i = 1; i < cameras.size(); ++i) SetCameraActive(i, false);
  if (cameras.empty()) return;
  SetCameraActive(0, true);
  LogEnabled(0);
}

void CameraIndexChange::update() {
  if (engine().service<engine::Input>().getKeyDown(engine::KeyCode::C)) changeCamera();
}

void CameraIndexChange::changeCamera() {
  // An empty list has nothing to switch to.
  if (cameras.empty()) return;
  // The old index is kept for switching off while the field moves on: with three cameras, 2
  // becomes 3 and then wraps to 0.
  const int previous = currentCameraIndex++;
  engine::Log::info("C button has been pressed. Switching to the next camera");
  // Off must come before on, or a list of one camera would end up dark.
  if (previous >= 0) SetCameraActive(static_cast<size_t>(previous), false);
  if (currentCameraIndex < 0 || currentCameraIndex >= static_cast<int>(cameras.size())) currentCameraIndex = 0;
  SetCameraActive(static_cast<size_t>(currentCameraIndex), true);
  LogEnabled(static_cast<size_t>(currentCameraIndex));
}
