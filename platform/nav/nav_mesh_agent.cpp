/*
 * Moves an object along the corners that Navigation returns. Each update first plans again if the
 * destination changed or the object is not where the last step left it, then sets the speed, uses
 * up corners and writes position and rotation. Paths are kept at foot level, baseOffset below the
 * object's origin, so positions are converted on the way in and out.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh.h"

namespace engine {

Vec3 NavMeshAgent::footPosition() const { return transform().position() - Vec3::up() * baseOffset; }

float NavMeshAgent::pathLength() const {
  float d = 0;
  for (size_t i = 1; i < corners_.size(); ++i) d += distance(corners_[i - 1], corners_[i]);
  return d;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
  // Recorded even if planning fails, so update does not try a target without a path again every
  // frame.
  destination = planned_ = target;
  Navigation& nav = engine().service<Navigation>();
  if (!nav.built()) nav.build();
  if (!nav.findPath(footPosition(), target, corners_)) {
    resetPath();
    destination = planned_ = target;
    return false;
  }
  hasPath = true;
  lastFoot_ = footPosition();
  remainingDistance = pathLength();
  return true;
}

void NavMeshAgent::resetPath() {
  corners_.clear();
  hasPath = false;
  remainingDistance = 0;
  velocity = Vec3::zero();
  currentSpeed_ = 0;
  planned_ = destination;
}

bool NavMeshAgent::warp(const Vec3& position) {
  Navigation& nav = engine().service<Navigation>();
  if (!nav.built()) nav.build();
  Vec3 onMesh;
  if (!nav.sample(position, 2, onMesh)) return false;
  transform().setPosition(onMesh + Vec3::up() * baseOffset);
  resetPath();
  return true;
}

void NavMeshAgent::onDisable() { resetPath(); }

void NavMeshAgent::update() {
  if (!(destination == planned_)) setDestination(destination);
  if (!hasPath || corners_.empty()) return;
  Vec3 foot = footPosition();
  // Moved by something else: plan again from where it is.
  if (!(foot == lastFoot_) && !setDestination(destination)) return;
  corners_.front() = foot;
  remainingDistance = pathLength();
  const float dt = static_cast<float>(engine().time().deltaTime);
  const float toGo = remainingDistance - stoppingDistance;
  if (isStopped || toGo <= 0 || dt <= 0) {
    velocity = Vec3::zero();
    currentSpeed_ = 0;
    return;
  }
  float wanted = speed;
  // The speed from which the remaining way just suffices to stop: with acceleration 8 and 0.25 to
  // go, sqrt(2 * 8 * 0.25) = 2.
  if (autoBraking) wanted = std::fmin(wanted, std::sqrt(2 * acceleration * toGo));
  currentSpeed_ = currentSpeed_ < wanted ? std::fmin(wanted, currentSpeed_ + acceleration * dt) : wanted;
  float step = std::fmin(currentSpeed_ * dt, toGo);
  const Vec3 before = foot;
  // One step may pass several corners: with 0.5 to move and the next corner 0.2 away, the other
  // 0.3 go toward the one after.
  while (step > 0 && corners_.size() > 1) {
    float d = distance(foot, corners_[1]);
    if (d <= step) {
      foot = corners_[1];
      step -= d;
      corners_.erase(corners_.begin());
    } else {
      foot = foot + (corners_[1] - foot) * (step / d);
      step = 0;
    }
    corners_.front() = foot;
  }
  transform().setPosition(foot + Vec3::up() * baseOffset);
  // Read back from the transform, so rounding in the offset is not taken for a move by something
  // else.
  lastFoot_ = footPosition();
  remainingDistance = pathLength();
  velocity = (foot - before) / dt;
  Vec3 flat{velocity.x, 0, velocity.z};
  if (updateRotation && flat.sqrLength() > 1e-8f) {
    Quat want = Quat::lookRotation(flat);
    float angle = angleBetween(transform().rotation(), want);
    // The share of the turn made this frame: at 120 degrees per second and dt 0.1, a turn of 90
    // gets 12 / 90.
    float t = angle > 1e-4f ? std::fmin(1.0f, angularSpeed * dt / angle) : 1.0f;
    transform().setRotation(Quat::slerp(transform().rotation(), want, t));
  }
}

MS_REGISTER(NavMeshAgent, 0);

}  // namespace engine
