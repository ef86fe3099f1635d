#pragma once
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/collider.h"

namespace engine {

// Bits of CharacterController::move's result.
namespace CollisionFlags {
constexpr int None = 0;
constexpr int Sides = 1;
constexpr int Above = 2;
constexpr int Below = 4;
}  // namespace CollisionFlags

// An upright capsule moved by hand: `move` sweeps it through the world and slides
// it along whatever it meets, without gravity or pushing. Trigger volumes see it
// like a body. Its object's components hear onCollisionEnter for each static or
// kinematic collider a move starts touching (dynamic bodies report through their
// own contacts).
class CharacterController : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  float slopeLimit = 45;   // degrees: steeper surfaces are walls
  float skinWidth = 0.02f; // gap kept to surfaces
  bool isGrounded = false; // the last move ended standing on something
  Vec3 velocity;           // of the last move, per second of scaled time

  // Returns CollisionFlags of what the move touched.
  int move(const Vec3& motion);

  ShapeDesc shape() const override;

  void onEnable() override;
  void onDisable() override;

  static void reflect(TypeBuilder<CharacterController>& r) {
    r.field("center", static_cast<ShapeField<Vec3> CharacterController::*>(&Collider::center))
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("slopeLimit", &CharacterController::slopeLimit)
        .field("skinWidth", &CharacterController::skinWidth)
        .field("isGrounded", &CharacterController::isGrounded)
        .field("velocity", &CharacterController::velocity);
  }

 private:
  friend class physics_detail::World;
  std::vector<Handle<Collider>> touching_;  // what the previous move touched
};

}  // namespace engine
