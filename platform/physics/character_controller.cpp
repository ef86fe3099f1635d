/*
 * Passes an upright capsule's moves to the physics world, which it joins on enable and leaves on
 * disable. A move while inactive, or without a physics service, returns no flags.
 */
#include "platform/physics/character_controller.h"

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/world.h"

namespace engine {

ShapeDesc CharacterController::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = height;
  d.direction = 1;
  return d;
}

int CharacterController::move(const Vec3& motion) {
  Physics* p = engine().findService<Physics>();
  if (!p || !isActiveAndEnabled()) return CollisionFlags::None;
  return p->world().move(*this, motion);
}

void CharacterController::onEnable() { engine().service<Physics>().world().addController(*this); }

void CharacterController::onDisable() {
  if (Physics* p = engine().findService<Physics>()) p->world().removeController(*this);
  // Results of the last move are dropped, so a disabled controller does not go on reporting ground
  // or speed.
  isGrounded = false;
  velocity = Vec3::zero();
}

MS_REGISTER(CharacterController, 0);

}  // namespace engine
