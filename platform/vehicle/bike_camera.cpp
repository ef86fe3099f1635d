#include "platform/vehicle/bike_camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace engine {

float BikeCamera::wantedYaw(const GameObject& t) const {
  Vec3 dir = t.transform().forward();
  // Fast enough, follow the travel: a flip or a wheelie does not swing the view.
  if (Rigidbody* rb = t.getComponentInParent<Rigidbody>()) {
    Vec3 v{rb->velocity.x, 0, rb->velocity.z};
    if (v.sqrLength() > 9) dir = v;
  }
  if (dir.x * dir.x + dir.z * dir.z < 1e-4f) return yaw_;
  return std::atan2(dir.x, dir.z);
}

Vec3 BikeCamera::unblocked(const Vec3& pivot, const Vec3& wanted, const GameObject& t) const {
  const Vec3 out = wanted - pivot;
  const float length = out.length();
  if (length < 1e-3f) return wanted;
  const Vec3 dir = out / length;
  RaycastHit hit;
  // Only the still world: the bike, the rider's limbs and other moving bodies may
  // pass in front of the lens.
  if (!engine().service<Physics>().raycast(pivot, dir, length + clearance, kDefaultRaycastLayers, hit,
                                           t.getComponentInParent<Rigidbody>()) ||
      hit.rigidbody)
    return wanted;
  return pivot + dir * std::fmax(hit.distance - clearance, 0.5f);
}

void BikeCamera::update() {
  GameObject* t = target.get();
  if (!t) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  const float want = wantedYaw(*t);
  if (snap_) yaw_ = want;
  else yaw_ += std::remainder(want - yaw_, 2 * kPi) * (1 - std::exp(-rotationSmoothing * dt));
  const Vec3 focus = t->transform().position();
  const Vec3 ahead{std::sin(yaw_), 0, std::cos(yaw_)};
  // Height follows more slowly, so a bump does not shake the view; never so far
  // behind that the camera drops below the bike.
  Transform& me = transform();
  const float y = focus.y + height;
  Vec3 wanted = focus - ahead * distance;
  wanted.y = snap_ ? y : std::fmax(me.position().y + (y - me.position().y) * (1 - std::exp(-smoothing * dt)), focus.y + 0.5f);
  const Vec3 pivot = focus + Vec3::up() * lookAtHeight;
  me.setPosition(unblocked(pivot, wanted, *t));
  me.lookAt(pivot + ahead * lookAhead);
  snap_ = false;
}

// Late, so it sees where the bike and everything else ended up this frame.
MS_REGISTER(BikeCamera, 1000);

}  // namespace engine
