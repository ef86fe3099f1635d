/*
 * Fronts the physics world, which the service creates and owns for its whole life. Steps, queries,
 * settings and counts are passed straight on to it, with little state kept here.
 */
#include "platform/physics/physics.h"

#include "platform/physics/world.h"

namespace engine {

Physics::Physics(Engine& e) : Service(e), world_(std::make_unique<physics_detail::World>(e)) {}

// Defined here because unique_ptr needs the complete world type to delete it, and the header only
// declares that type.
Physics::~Physics() = default;

void Physics::physicsStep(double dt) { world_->step(static_cast<float>(dt)); }

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, RaycastHit& hit,
                      const Rigidbody* ignoring) {
  // The trigger setting is read at each call, so a change applies from the next query on, pick
  // included.
  return world_->raycast(origin, direction, maxDistance, layerMask, queriesHitTriggers, hit, ignoring);
}

GameObject* Physics::pick(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask) {
  RaycastHit hit;
  // The hit is read only after a successful cast.
  return raycast(origin, direction, maxDistance, layerMask, hit) ? hit.gameObject : nullptr;
}

Vec3 Physics::gravity() const { return world_->gravity(); }
void Physics::setGravity(const Vec3& g) { world_->setGravity(g); }
void Physics::setLayerCollision(int a, int b, bool collide) { world_->setLayerCollision(a, b, collide); }
bool Physics::layerCollision(int a, int b) const { return world_->layerCollision(a, b); }
void Physics::ignoreCollision(const Component& a, const Component& b, bool ignore) { world_->ignore(a, b, ignore); }
bool Physics::sendTriggerEnter(GameObject& volume, GameObject& other) { return world_->sendTriggerEnter(volume, other); }
int Physics::worldObjectCount() const { return world_->objectCount(); }
int Physics::jointCount() const { return world_->jointCount(); }
int Physics::contactCount() const { return world_->contactCount(); }

}  // namespace engine
