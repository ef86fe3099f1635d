/*
 * Answers raycasts and moves character controllers with Bullet's sweep and contact tests. raycast
 * and move both start with syncForQuery, so that Bullet tests against current poses. The callbacks
 * filter in two stages: needsCollision turns away whole entries, then addSingleResult judges the
 * single hit or contact point. move frees the capsule from overlaps, slides it along what it
 * meets, writes the result to Bullet, the entry and the Transform, and last calls onCollisionEnter
 * for newly touched colliders.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"

namespace engine::physics_detail {
namespace {

Collider* colliderOf(const Entry& e, int childIndex) {
  if (e.kind != EntryKind::Body) return e.collider;
  if (e.members.empty()) return nullptr;
  size_t i = childIndex >= 0 && static_cast<size_t>(childIndex) < e.members.size() ? static_cast<size_t>(childIndex) : 0;
  return e.members[i];
}

// The layer mask is tested for each hit, not in needsCollision, because the colliders of one body
// can sit on objects with different layers and the child is known only at the hit.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, int mask, bool triggers, const Rigidbody* ignoring)
      : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers), ignoring(ignoring) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || !e->inWorld) return false;
    if (e->kind == EntryKind::Trigger && !triggers) return false;
    // Trigger volumes attached to the ignored body are entries of their own, so they need the
    // second test.
    if (ignoring && (e->body == ignoring || (e->attachedTo && e->attachedTo->body == ignoring))) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Entry* e = entryOf(r.m_collisionObject);
    // For a compound, Bullet passes the child's index in m_triangleIndex. For a mesh the same
    // field is a real triangle number, so it is read only for bodies.
    int child = e && e->kind == EntryKind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = e ? colliderOf(*e, child) : nullptr;
    // Returning the fraction unchanged rejects the hit and lets Bullet go on looking, also behind
    // this shape. A collider on layer 3 passes if the mask contains 8.
    if (!c || !((mask >> c->gameObject()->layer) & 1)) return m_closestHitFraction;
    // A ray that starts inside a shape does not see it.
    if (r.m_hitFraction <= 0) return m_closestHitFraction;
    hitCollider = c;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  int mask;
  bool triggers;
  const Rigidbody* ignoring;
  Collider* hitCollider = nullptr;
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  // The two points must differ, since direction is their normalized difference; move sweeps at
  // least a skin width.
  SweepCallback(const World& w, const Entry& self, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), world(w), self(self), direction((to - from).normalized()) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e == &self || !e->inWorld || e->kind == EntryKind::Trigger) return false;
    return world.layerCollision(self.layer, e->layer);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Surfaces we move away from do not block.
    if (n.dot(direction) >= 0) return m_closestHitFraction;
    const Entry* e = entryOf(r.m_hitCollisionObject);
    int child = e && e->kind == EntryKind::Body && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    hitEntry = e;
    hitChild = child;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  const World& world;
  const Entry& self;
  btVector3 direction;
  const Entry* hitEntry = nullptr;
  int hitChild = 0;
};

// Deepest overlap of the controller's capsule with anything solid.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const World& w, const Entry& self) : world(w), self(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Entry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e == &self || !e->inWorld || e->kind == EntryKind::Trigger) return false;
    return world.layerCollision(self.layer, e->layer);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float d = cp.getDistance();
    // deepest starts at 0, so only points with a negative distance, real overlaps, are taken.
    if (d < deepest) {
      deepest = d;
      // The normal on B points at A; push the capsule out of the other shape.
      push = w0->getCollisionObject() == self.object.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }

  const World& world;
  const Entry& self;
  float deepest = 0;
  btVector3 push{0, 0, 0};
};

}  // namespace

// The direction need not have unit length. A zero direction, or a maxDistance that is zero,
// negative or NaN, returns false, and hit is written only on success.
bool World::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, bool hitTriggers,
                    RaycastHit& hit, const Rigidbody* ignoring) {
  syncForQuery();
  Vec3 dir = direction.normalized();
  if (dir.sqrLength() < 0.5f || !(maxDistance > 0)) return false;
  // Caps an infinite distance so that the ray's end point stays finite.
  const float length = std::min(maxDistance, 1e6f);
  btVector3 from = bt(origin), to = bt(origin + dir * length);
  RayCallback cb(from, to, layerMask, hitTriggers, ignoring);
  world_->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hitCollider) return false;
  hit = RaycastHit{};
  hit.collider = cb.hitCollider;
  hit.gameObject = cb.hitCollider->gameObject();
  hit.rigidbody = cb.hitCollider->attachedRigidbody();
  hit.layer = hit.gameObject->layer;
  hit.point = vec(cb.m_hitPointWorld);
  hit.normal = vec(cb.m_hitNormalWorld).normalized();
  hit.distance = cb.m_closestHitFraction * length;
  return true;
}

int World::move(CharacterController& cc, const Vec3& motion) {
  syncForQuery();
  Entry* e = cc.entry_;
  if (!e || !e->inWorld) return CollisionFlags::None;
  btCollisionObject* self = e->object.get();
  auto* capsule = static_cast<btConvexShape*>(e->built.front().shape);
  const float skin = std::max(cc.skinWidth, 1e-3f);
  // A surface is ground when its normal's y reaches this cosine. With a slopeLimit of 45 it is
  // about 0.707: a 30 degree slope (0.866) is ground, a 60 degree one (0.5) counts as a side.
  const float groundCos = std::cos(clampf(cc.slopeLimit, 0, 90) * kDeg2Rad);
  const Vec3 start = e->worldPosition;
  Vec3 pos = start;
  auto place = [&](const Vec3& p) {
    btTransform t(btQuaternion::getIdentity(), bt(p));
    self->setWorldTransform(t);
    self->setInterpolationWorldTransform(t);
  };

  // Out of anything it was left inside (a platform moved into it, say).
  for (int i = 0; i < 3; ++i) {
    // contactTest reads the pose from the object, so the capsule must be put at pos before each
    // round.
    place(pos);
    OverlapCallback overlap(*this, *e);
    world_->contactTest(self, overlap);
    if (overlap.deepest >= 0) break;
    // deepest is negative here: an overlap of 0.05 with a skin of 0.02 moves the capsule 0.07, out
    // and a skin clear. Leaving one shape can push it into another, hence up to three rounds.
    pos += vec(overlap.push) * (skin - overlap.deepest);
  }

  int flags = CollisionFlags::None;
  std::vector<Handle<Collider>> touched;
  struct Hit {
    Handle<Collider> collider;
    Vec3 point, normal;
  };
  std::vector<Hit> hits;
  // Each sweep reaches a skin further than the move, so a surface the capsule
  // rests against still counts as touched, and the capsule stops a skin short.
  Vec3 remaining = motion;
  // Each pass spends the motion left by the one before. What remains after five, as in a tight
  // corner, is dropped.
  for (int i = 0; i < 5 && remaining.sqrLength() > 1e-12f; ++i) {
    const float len = remaining.length();
    const Vec3 dir = remaining / len;
    btTransform from(btQuaternion::getIdentity(), bt(pos));
    btTransform to(btQuaternion::getIdentity(), bt(pos + dir * (len + skin)));
    SweepCallback sweep(*this, *e, from.getOrigin(), to.getOrigin());
    world_->convexSweepTest(capsule, from, to, sweep);
    if (!sweep.hasHit()) {
      pos += remaining;
      break;
    }
    const float reach = sweep.m_closestHitFraction * (len + skin);
    // With len 1 and skin 0.1, a hit at fraction 0.5 gives a reach of 0.55 and a travel of 0.45. A
    // surface nearer than the skin would give a negative travel; the clamp keeps the capsule in
    // place instead of backing it off.
    const float travel = clampf(reach - skin, 0, len);
    pos += dir * travel;
    Vec3 n = vec(sweep.m_hitNormalWorld).normalized();
    if (n.y >= groundCos) flags |= CollisionFlags::Below;
    else if (n.y <= -0.5f) flags |= CollisionFlags::Above;
    else flags |= CollisionFlags::Sides;
    Vec3 left = dir * (len - travel);
    // Takes out the part that runs into the surface and keeps the slide: (1, -1, 0) left over on a
    // floor with normal (0, 1, 0) becomes (1, 0, 0).
    remaining = left - n * dot(left, n);
    // Dynamic entries still block and turn the move, but are not recorded, so move sends no
    // onCollisionEnter for them.
    if (sweep.hitEntry && !sweep.hitEntry->dynamic()) {
      Collider* c = colliderOf(*sweep.hitEntry, sweep.hitChild);
      bool seen = false;
      // Several sweeps of one move can hit the same collider; only the first hit is kept.
      for (auto& h : touched) seen = seen || h.get() == c;
      if (c && !seen) {
        touched.emplace_back(c);
        hits.push_back({Handle<Collider>(c), vec(sweep.m_hitPointWorld), n});
      }
    }
  }
  place(pos);
  // The pose was set directly on the object, so its broadphase box must be refreshed or later
  // queries would look for it in the old place.
  world_->updateSingleAabb(self);
  e->worldPosition = pos;
  e->poseVersion = 0;

  Transform& t = cc.transform();
  // Only the difference is applied to the Transform, which keeps any offset between it and the
  // capsule's pose.
  const Vec3 delta = pos - start;
  t.setPosition(t.position() + delta);
  const double dt = engine_.time().deltaTime;
  // This is the motion achieved, including the push out of overlaps, not the motion asked for. A
  // zero deltaTime gives zero velocity instead of a division by zero.
  cc.velocity = dt > 0 ? delta / static_cast<float>(dt) : Vec3::zero();
  cc.isGrounded = (flags & CollisionFlags::Below) != 0;

  // A collider is reported only if the previous move did not touch it: a floor touched in three
  // moves running is told once, and again after a move without it. The new list is stored before
  // the hooks run.
  std::vector<Handle<Collider>> before = std::move(cc.touching_);
  cc.touching_ = touched;
  for (const Hit& h : hits) {
    Collider* c = h.collider.get();
    // A hook called for an earlier hit may have destroyed this collider.
    if (!c) continue;
    bool old = false;
    for (auto& b : before) old = old || b.get() == c;
    if (old) continue;
    GameObject* go = c->gameObject();
    Contact contact;
    contact.collider = c;
    contact.other = go;
    contact.tag = go->tag;
    contact.name = go->name;
    contact.layer = go->layer;
    contact.point = h.point;
    contact.normal = h.normal;
    contact.relativeSpeed = cc.velocity.length();
    GameObject* own = cc.gameObject();
    // Handles again, because a hook may add, destroy or disable components while the others wait
    // their turn.
    std::vector<Handle<Component>> comps;
    for (auto& comp : own->components()) comps.emplace_back(comp.get());
    for (auto& hc : comps) {
      Component* comp = hc.get();
      if (comp && comp->enabled() && own->activeInHierarchy()) comp->onCollisionEnter(contact);
    }
  }
  return flags;
}

}  // namespace engine::physics_detail
