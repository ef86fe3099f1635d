#include "platform/vehicle/bike_camera.h"

#include <cmath>

#include "platform/core/engine.h"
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

void BikeCamera::update() {
  GameObject* t = target.get();
  if (!t) return;
  const float dt = static_cast<float>(engine().time().deltaTime);
  const float want = wantedYaw(*t);
  if (snap_) {
    yaw_ = want;
  } else {
    float delta = std::remainder(want - yaw_, 2 * kPi);
    yaw_ += delta * (1 - std::exp(-rotationSmoothing * dt));
  }
  const Vec3 focus = t->transform().position();
  const Vec3 back{std::sin(yaw_), 0, std::cos(yaw_)};
  const Vec3 wanted = focus - back * distance + Vec3::up() * height;
  Transform& me = transform();
  me.setPosition(snap_ ? wanted : lerp(me.position(), wanted, 1 - std::exp(-smoothing * dt)));
  me.lookAt(focus + Vec3::up() * lookAtHeight);
  snap_ = false;
}

// Late, so it sees where the bike and everything else ended up this frame.
MS_REGISTER(BikeCamera, 1000);

}  // namespace engine
