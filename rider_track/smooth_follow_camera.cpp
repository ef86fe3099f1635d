/*
 * Moves the camera's heading and height part of the way to the target's each frame, then rebuilds
 * its position from them and turns it to the target. Only heading and height are damped; the
 * horizontal distance is exact in every frame.
 */
#include "rider_track/smooth_follow_camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

MS_REGISTER(SmoothFollowCamera, 0);

namespace {

// Along the shorter arc, unclamped like the angle the camera is heading to.
float LerpAngle(float from, float to, float t) {
  // From 350 to 10 the difference is -340, which becomes 20, so halfway is 360 and not 180.
  float delta = std::fmod(to - from, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta < -180) delta += 360;
  return from + delta * engine::clamp01(t);
}

}  // namespace

void SmoothFollowCamera::update() {
  engine::GameObject* t = target.get();
  if (!t) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  const engine::Vec3 targetPos = t->transform().position();
  const float wantedHeading = t->transform().eulerAngles().y;
  const float wantedHeight = targetPos.y + height;
  const engine::Vec3 here = transform().position();
  const float heading = LerpAngle(transform().eulerAngles().y, wantedHeading, rotationDamping * dt);
  const float h = here.y + (wantedHeight - here.y) * engine::clamp01(heightDamping * dt);
  const engine::Vec3 back = engine::Quat::euler(0, heading, 0) * engine::Vec3::forward() * distance;
  // Only x and z come from the heading; the height was damped separately above.
  transform().setPosition({targetPos.x - back.x, h, targetPos.z - back.z});
  transform().lookAt(targetPos);
}
