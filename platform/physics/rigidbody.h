#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

namespace physics_detail {
struct Entry;
class World;
}  // namespace physics_detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bits of Rigidbody::constraints (world axes).
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// Moves its object under physics, with the colliders on the object and on the
// children that carry no body of their own. A kinematic body follows its object
// instead and pushes dynamic ones aside. Switched off (component or object) it
// leaves the world; switched on it comes back at rest where its object is.
//
// Fields may be written at any time; the world picks changes up before the next
// physics step. `velocity` and `angularVelocity` (radians per second) are read
// back after every step. Moving the object by hand places the body there, at rest.
class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;            // linear: fraction of speed lost per second, as speed / (1 + drag * dt)
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
  Vec3 centerOfMass;         // in the object's local space
  Vec3 velocity;
  Vec3 angularVelocity;

  // Applied in the next physics step (forces added inside a physics step hook act
  // in that very step).
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);

  // Puts the object and its body at a world pose, at rest, at once.
  void teleport(const Vec3& position, const Quat& rotation);

  Vec3 worldCenterOfMass() const;
  Vec3 pointVelocity(const Vec3& worldPoint) const;
  // Diagonal inertia about the centre of mass, in the object's axes (0 off-world).
  Vec3 inertiaTensor() const;
  bool inWorld() const;
  bool isSleeping() const;
  void wakeUp();

  void onEnable() override;
  void onDisable() override;

  static void reflect(TypeBuilder<Rigidbody>& r) {
    r.field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity)
        .op("WakeUp", &Rigidbody::wakeUp);
  }

 private:
  friend class physics_detail::World;
  void clearPending();

  Vec3 force_, torque_, angularAcceleration_;           // over the step
  Vec3 impulse_, angularImpulse_, angularVelocityChange_;  // at the step's start
  physics_detail::Entry* entry_ = nullptr;
  uint64_t order_ = 0;
};

}  // namespace engine
