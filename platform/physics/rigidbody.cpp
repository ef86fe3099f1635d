/*
 * Gathers pushes on a rigid body in pending sums and exposes its state in the physics world.
 * Enabling zeroes motion and sums before the body joins the world; disabling takes it out and then
 * clears the sums. Queries that need the world entry give zero or false while the body is outside.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace engine {

void Rigidbody::onEnable() {
  velocity = angularVelocity = Vec3::zero();
  clearPending();
  engine().service<Physics>().world().addBody(*this);
}

void Rigidbody::onDisable() {
  if (Physics* p = engine().findService<Physics>()) p->world().removeBody(*this);
  clearPending();
}

void Rigidbody::clearPending() {
  force_ = torque_ = angularAcceleration_ = Vec3::zero();
  impulse_ = angularImpulse_ = angularVelocityChange_ = Vec3::zero();
}

void Rigidbody::addForce(const Vec3& f, ForceMode mode) {
  // Mass turns the last two kinds of input into forces or impulses at call time: acceleration 3 on
  // mass 2 adds force 6, and a later mass change does not alter it.
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Acceleration: force_ += f * mass; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::VelocityChange: impulse_ += f * mass; break;
  }
}

void Rigidbody::addTorque(const Vec3& t, ForceMode mode) {
  // Converting angular acceleration to torque would take the inertia tensor, not just the mass, so
  // each mode keeps its own sum.
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Acceleration: angularAcceleration_ += t; break;
    case ForceMode::Impulse: angularImpulse_ += t; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
  }
}

void Rigidbody::addForceAtPosition(const Vec3& f, const Vec3& worldPoint, ForceMode mode) {
  addForce(f, mode);
  const Vec3 arm = worldPoint - worldCenterOfMass();
  // Arm (1, 0, 0) with force (0, 2, 0) gives torque (0, 0, 2). Mass is already included here, so
  // the next call uses Force or Impulse; passing the original mode on would make this an angular
  // acceleration or velocity change.
  const Vec3 t = cross(arm, mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? f * mass : f);
  addTorque(t, mode == ForceMode::Force || mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse);
}

void Rigidbody::teleport(const Vec3& position, const Quat& rotation) {
  if (Physics* p = engine().findService<Physics>(); p && entry_) {
    p->world().teleport(*this, position, rotation);
    return;
  }
  // Without a world entry the object is posed directly, and old motion and pending pushes are
  // dropped.
  transform().setRotation(rotation);
  transform().setPosition(position);
  velocity = angularVelocity = Vec3::zero();
  clearPending();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  const Transform& t = transform();
  return t.position() + t.rotation() * scale(t.lossyScale(), centerOfMass);
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
  // Spin adds to the linear velocity away from the centre: spin (0, 0, 2) at arm (1, 0, 0) adds
  // (0, 2, 0).
  return velocity + cross(angularVelocity, worldPoint - worldCenterOfMass());
}

Vec3 Rigidbody::inertiaTensor() const { return entry_ && entry_->inWorld ? entry_->inertia : Vec3::zero(); }

bool Rigidbody::inWorld() const { return entry_ && entry_->inWorld; }

bool Rigidbody::isSleeping() const {
  return entry_ && entry_->inWorld && entry_->object->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
  // Passing true forces activation, which Bullet otherwise skips for static and kinematic objects.
  if (entry_ && entry_->inWorld) entry_->object->activate(true);
}

MS_REGISTER(Rigidbody, 0);

}  // namespace engine
