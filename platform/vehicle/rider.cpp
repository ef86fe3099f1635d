#include "platform/vehicle/rider.h"

#include "platform/core/engine.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics.h"

namespace engine {

Rigidbody* Rider::bikeBody() const {
  if (BikeController* c = bike.get()) return c->body.get();
  GameObject* parent = gameObject()->parent();
  return parent ? parent->getComponentInParent<Rigidbody>() : nullptr;
}

void Rider::awake() {
  if (!bike)
    if (GameObject* root = gameObject()->root()) bike = root->getComponentInChildren<BikeController>(true);
  bones_.clear();
  // Bones are the bodies below the rider; the bike's own body is never one of them,
  // wherever the rider component sits.
  Rigidbody* seat = bikeBody();
  for (Rigidbody* rb : gameObject()->getComponentsInChildren<Rigidbody>(true)) {
    if (rb == seat || rb->gameObject() == gameObject()) continue;
    rb->setEnabled(false);
    bones_.push_back({Handle<Rigidbody>(rb), rb->transform().localPosition(), rb->transform().localRotation(),
                      rb->gameObject()->getComponent<Joint>() == nullptr});
  }
  // The bones start inside the seat and each other: they only meet the world.
  Physics& physics = engine().service<Physics>();
  for (size_t i = 0; i < bones_.size(); ++i) {
    if (seat) physics.ignoreCollision(*bones_[i].body, *seat);
    for (size_t k = i + 1; k < bones_.size(); ++k) physics.ignoreCollision(*bones_[i].body, *bones_[k].body);
  }
}

void Rider::lava() {
  if (crashed) return;
  crashed = true;
  if (BikeController* c = bike.get()) c->crashed = true;
  Rigidbody* seat = bikeBody();
  const Vec3 kick = seat ? (seat->transform().up() + seat->transform().forward() * 0.5f) * throwSpeed : Vec3::zero();
  const Vec3 spin = seat ? seat->transform().right() * throwSpin : Vec3::zero();
  for (Bone& b : bones_) {
    Rigidbody* rb = b.body.get();
    if (!rb) continue;
    const Vec3 carried = seat ? seat->pointVelocity(rb->transform().position()) : Vec3::zero();
    rb->isKinematic = false;
    rb->setEnabled(true);
    // Only the root is thrown: the joints pull the rest after it, so they bend.
    rb->velocity = carried + (b.root ? kick : Vec3::zero());
    rb->angularVelocity = b.root ? spin : Vec3::zero();
  }
  if (AudioSource* s = crashSound.get()) s->play();
}

void Rider::revive() {
  crashed = false;
  if (BikeController* c = bike.get()) c->crashed = false;
  for (Bone& b : bones_) {
    Rigidbody* rb = b.body.get();
    if (!rb) continue;
    rb->setEnabled(false);
    rb->transform().setLocalPosition(b.seatPosition);
    rb->transform().setLocalRotation(b.seatRotation);
  }
}

MS_REGISTER(Rider, 0);

}  // namespace engine
