/*
 * Derives a goal position and a look point from the target on each physics step, eases the camera
 * toward the goal, then turns it from where it now stands. The start and mining placements skip
 * the easing.
 */
#include "rider_track/camera_controller.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"

MS_REGISTER(CameraController, 0);

engine::Vec3 CameraController::OffsetPoint(const engine::Vec3& o, bool targetAxes) const {
  const engine::Transform& t = target->transform();
  if (!targetAxes) return t.position() + o;
  return t.position() + t.forward() * o.z + t.up() * o.y + t.right() * o.x;
}

void CameraController::start() {
  Static = this;
  _camera = gameObject()->getComponent<engine::Camera>();
  if (target) transform().setPosition(OffsetPoint(followPosition, true));
}

void CameraController::fixedUpdate() {
  if (!target) return;
  goalPos = OffsetPoint(followPosition, useRotation);
  finalLookPos = OffsetPoint(lookAtOffset, useRotation);
  const float dt = static_cast<float>(engine().time().deltaTime);
  // With followSpeed 5 and a 0.02 second step, the camera covers 0.1 of the remaining distance;
  // the clamp prevents overshoot.
  transform().setPosition(engine::lerp(transform().position(), goalPos, engine::clamp01(followSpeed * dt)));
  if (tiltWithSlopes) {
    goalRot = engine::Quat::lookRotation(finalLookPos - transform().position(), target->transform().up());
    // This share is per step and ignores dt: followSpeed 5 gives 0.25.
    transform().setRotation(engine::Quat::slerp(transform().rotation(), goalRot, engine::clamp01(followSpeed * 0.05f)));
  } else {
    transform().lookAt(finalLookPos);
  }
}

void CameraController::SetMiningPosition() {
  if (target) transform().setPosition(OffsetPoint(followPosition, true));
  transform().setEulerAngles({0, 0, 0});
}
