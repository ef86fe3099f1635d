/*
 * Turns the object towards the target by ten times the frame time, so a frame of 0.1 s or longer
 * completes the turn at once.
 */
#include "rider_track/smooth_look_at.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"

MS_REGISTER(SmoothLookAt, 0);

void SmoothLookAt::update() {
  engine::GameObject* t = target.get();
  if (!t) return;
  const engine::Vec3 toTarget = t->transform().position() - transform().position();
  // At the target's own position there is no direction to face, so the rotation stays.
  if (toTarget.length() <= 0) return;
  const float f = engine::clamp01(static_cast<float>(engine().time().deltaTime) * 10);
  transform().setRotation(engine::Quat::slerp(transform().rotation(), engine::Quat::lookRotation(toTarget), f));
}
