#pragma once
#include <memory>

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/service.h"

namespace engine {

class CharacterController;
class Collider;
class Component;
class Joint;
class Rigidbody;

namespace physics_detail {
class World;
void shapeWritten(Collider& c);
}  // namespace physics_detail

constexpr int kTrackLayer = 8;
constexpr int kAllLayers = -1;
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;  // the collider's object
  Rigidbody* rigidbody = nullptr;    // the body the collider moves with, if any
  int layer = 0;                     // of the collider's object
  Vec3 point;
  Vec3 normal;
  float distance = 0;
};

// The run's physics world (Bullet). The engine owns the clock: every engine physics
// step is exactly one world step of the fixed interval, after the components'
// physics step hooks. Before it, static colliders, triggers and kinematic bodies
// take their objects' poses; after it, dynamic bodies write theirs, and contact
// hooks run on both sides: onTriggerEnter/onTriggerExit when a trigger volume is
// involved, else onCollisionEnter.
//
// A contact is a pair of world objects (a body with all its colliders counts as
// one), compared step to step: one enter when a pair starts touching, one exit when
// it stops. Switching either side off ends the contact quietly (no exit, and no
// enter unless they touch again after it is back). A body asleep inside a trigger
// stays inside. Each side hears it on the touching collider's object and then on
// its body's object, with the other side's collider and a normal pointing at
// itself; the side whose component was switched on first hears it first.
class Physics : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::Physics;
  explicit Physics(Engine& e);
  ~Physics() override;

  void physicsStep(double dt) override;

  // ---- queries (see the world as it is now, including changes since the last step)
  // The closest hit along the ray within maxDistance on the layers of layerMask,
  // passing through the colliders of `ignoring` (a vehicle looking past itself).
  // A ray that starts inside a shape does not hit that shape.
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
               const Rigidbody* ignoring = nullptr);
  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit) {
    return raycast(origin, direction, maxDistance, kDefaultRaycastLayers, hit);
  }
  // The object under a pointer ray (for instance a camera's ray through a screen
  // point), or null: what the UI pointer router hands its 3D presses to.
  GameObject* pick(const Vec3& origin, const Vec3& direction, float maxDistance = 1000,
                   int layerMask = kDefaultRaycastLayers);

  // ---- settings
  // Whether ray queries hit trigger volumes (project setting, off).
  bool queriesHitTriggers = false;
  Vec3 gravity() const;
  void setGravity(const Vec3& g);
  // The collision matrix: whether objects on layers a and b touch (all do at first).
  void setLayerCollision(int a, int b, bool collide);
  bool layerCollision(int a, int b) const;
  // Keeps two world objects (bodies or colliders) from touching each other.
  void ignoreCollision(const Component& a, const Component& b, bool ignore = true);

  // ---- scripted contacts (QA): runs both sides' trigger-enter hooks as a real
  // entry of `other` into `volume`'s trigger would. False when `volume` carries no
  // trigger collider or `other` no collider.
  bool sendTriggerEnter(GameObject& volume, GameObject& other);

  // ---- inspection
  int worldObjectCount() const;
  int jointCount() const;
  int contactCount() const;

 private:
  friend class Collider;
  friend class CharacterController;
  friend class Joint;
  friend class Rigidbody;
  friend void physics_detail::shapeWritten(Collider& c);
  physics_detail::World& world() { return *world_; }

  std::unique_ptr<physics_detail::World> world_;
};

}  // namespace engine
