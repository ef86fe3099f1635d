/*
 * Keeps a Bullet dynamics world in step with the engine's colliders, bodies, controllers and
 * joints, and writes the simulated poses back to the game objects. Registration only records a
 * component; the next sync groups colliders under their bodies, builds or rebuilds the Bullet
 * objects that changed, pushes poses and fields, and then makes the joints. Each Entry stands for
 * one Bullet object and remembers what was last exchanged with it, so a difference tells which
 * side wrote a value. A step runs in a fixed order: sync, apply pending forces, simulate, write
 * back, find contacts. Queries go through a cheaper sync that looks at moving entries and falls
 * back to the full one when something else changed.
 */
#include "platform/physics/world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/cone_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace engine::physics_detail {
namespace {

// Hands Bullet's broadphase question to World::shouldPair. With a callback installed, Bullet no
// longer tests its own group and mask bits. An object without an entry behind its user pointer
// pairs with nothing.
class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const World& w) : world_(w) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Entry* a = entryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Entry* b = entryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && world_.shouldPair(*a, *b);
  }

 private:
  const World& world_;
};

Vec3 absVec(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float maxOf(const Vec3& v) { return std::max(v.x, std::max(v.y, v.z)); }

// Compares exactly, with no tolerance: the built copy holds the very values it was made from, so
// the smallest edit counts as a change and leads to a rebuild.
bool sameShape(const BuiltShape& b, const ShapeDesc& d, const Vec3& scale) {
  if (b.desc.kind != d.kind || !(b.desc.center == d.center) || !(b.desc.size == d.size) ||
      b.desc.radius != d.radius || b.desc.height != d.height || b.desc.direction != d.direction ||
      !(b.scale == scale))
    return false;
  if (d.kind == ShapeKind::Mesh || d.kind == ShapeKind::ConvexMesh)
    return d.vertices && d.triangles && *d.vertices == b.vertices && *d.triangles == b.triangles;
  return true;
}

// The pose of `o` in the local space of its ancestor `top` (before top's own
// scale): positions, rotations and scales composed from local values only, so the
// result does not drift while `top` moves.
void poseUnder(const GameObject* top, const GameObject* o, Vec3& pos, Quat& rot, Vec3& scl) {
  // Climbs from `o` to `top`, wrapping the pose so far in each parent's scale, then rotation, then
  // position. For `o` equal to `top` the loop does not run and the result is the identity pose.
  // Scales multiply axis by axis, without regard to the rotations between them.
  pos = Vec3::zero();
  rot = Quat::identity();
  scl = Vec3::one();
  for (const GameObject* x = o; x && x != top; x = x->parent()) {
    const Transform& t = x->transform();
    pos = t.localPosition() + t.localRotation() * scale(t.localScale(), pos);
    rot = (t.localRotation() * rot).normalized();
    scl = scale(t.localScale(), scl);
  }
}

// Shape volume for sharing a body's mass among its colliders.
float volumeOf(const btCollisionShape& s) {
  btVector3 lo, hi;
  btTransform id;
  id.setIdentity();
  switch (s.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      btVector3 h = static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin();
      return 8.0f * h.x() * h.y() * h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      float r = static_cast<const btSphereShape&>(s).getRadius();
      return 4.0f / 3.0f * kPi * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      auto& c = static_cast<const btCapsuleShape&>(s);
      float r = c.getRadius();
      return kPi * r * r * (2.0f * c.getHalfHeight()) + 4.0f / 3.0f * kPi * r * r * r;
    }
    // Other shapes, meshes among them, count as their bounding box. The floor keeps a flat one
    // from getting a volume of zero, and so no share of the mass.
    default:
      s.getAabb(id, lo, hi);
      btVector3 d = hi - lo;
      return std::max(d.x() * d.y() * d.z(), 1e-6f);
  }
}

// Linear damping per second for Bullet from drag as speed / (1 + drag * dt) a step.
float dampingFor(float drag, float dt) {
  // Bullet multiplies the velocity by (1 - damping)^dt in a step, so damping is solved from (1 -
  // damping)^dt = 1 / (1 + drag * dt). With drag 1 and dt 0.02 the step factor is 0.9804, its 50th
  // power is 0.3715, and the damping comes to about 0.6285. The result depends on dt, which is why
  // syncBodyFields sets it again when dt changes.
  if (drag <= 0 || dt <= 0) return 0;
  float perStep = 1.0f / (1.0f + drag * dt);
  return clampf(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// Null once the owner is gone, so callers have to check the result.
GameObject* Entry::gameObject() const {
  Component* c = owner.get();
  return c ? c->gameObject() : nullptr;
}

// True for simulated bodies alone. shouldPair relies on it to leave out pairs in which neither
// side can be pushed.
bool Entry::dynamic() const { return kind == EntryKind::Body && !kinematic; }

// ---------------------------------------------------------------- set-up

btDefaultCollisionConstructionInfo World::poolSizes() {
  // These are starting sizes and not caps: when a pool runs out, Bullet takes further manifolds
  // and algorithms from the heap.
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 512;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
  return info;
}

World::World(Engine& engine) : engine_(engine) {
  world_ = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher_, &broadphase_, &solver_, &config_);
  // Bounds follow the awake objects each step; a sleeping one's are set where it moves.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(bt(gravity_));
  // Chains and rag dolls stretch visibly with Bullet's defaults (10, 0.2).
  world_->getSolverInfo().m_numIterations = 20;
  world_->getSolverInfo().m_erp = 0.4f;
  // Installed before any object is added, as pairs are filtered when they first appear. The world
  // keeps just the raw pointer, so filter_ has to live as long as pairs can form.
  filter_ = std::make_unique<PairFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // One mask per layer with one bit for each other layer; at first all layers collide.
  for (uint32_t& m : layerMasks_) m = 0xffffffffu;
}

// Constraints refer to bodies, so joints go first, then the entries, and the Bullet world last.
// Components may outlive the world, which is why their pointers back into it are cleared on the
// way.
World::~World() {
  // Bullet keeps pointers to everything: take it all out before freeing it.
  for (auto& r : joints_) {
    dropJoint(*r);
    if (Joint* j = static_cast<Joint*>(r->handle.get())) j->record_ = nullptr;
  }
  joints_.clear();
  for (auto& e : entries_) {
    unbuild(*e);
    if (e->kind == EntryKind::Static || e->kind == EntryKind::Trigger) e->collider->transform().setWatcher(nullptr);
  }
  for (Collider* c : colliders_) {
    c->entry_ = nullptr;
    c->owner_ = nullptr;
  }
  for (Rigidbody* rb : bodies_) rb->entry_ = nullptr;
  entries_.clear();
  world_.reset();
}

Entry* World::newEntry(EntryKind kind, Component& owner, uint64_t id) {
  auto e = std::make_unique<Entry>();
  e->id = id;
  // seq only grows and entries_ is only appended to or erased from, so entries_ stays sorted by
  // seq. The merge in sync depends on that. id is the owner's registration order instead, and
  // stays the same when a collider gets a new entry.
  e->seq = nextSeq_++;
  e->kind = kind;
  e->owner = Handle<Component>(&owner);
  entries_.push_back(std::move(e));
  moversStale_ = true;
  // The entry is on the heap, so this pointer holds when entries_ grows. It has no Bullet object
  // yet; needsRebuild answers true for that and the next visit builds it.
  return entries_.back().get();
}

void World::destroyEntry(Entry* e) {
  // movers_ and standalone_ may still point at the entry after it is freed. The flag makes the
  // next sync walk entries_ instead and refill both lists.
  moversStale_ = true;
  // changed_ holds raw pointers, so the entry has to leave it before it is freed.
  if (e->queued) std::erase(changed_, e);
  if (e->kind == EntryKind::Static || e->kind == EntryKind::Trigger) unwatch(*e);
  unbuild(*e);
  dropPairsOf(*e);
  // Triggers that rode on this body lose their link, and the dirty flag has resolveMembership find
  // out where they belong now.
  for (auto& other : entries_)
    if (other->attachedTo == e) {
      other->attachedTo = nullptr;
      membershipDirty_ = true;
    }
  // The colliders of a removed body are left without an owner until the next resolveMembership
  // places them again.
  for (Collider* c : e->members)
    if (c->owner_ == e) c->owner_ = nullptr;
  std::erase_if(entries_, [e](const std::unique_ptr<Entry>& p) { return p.get() == e; });
}

// ---------------------------------------------------------------- registration

void World::addCollider(Collider& c) {
  // The order number becomes the id of any entry made for this collider. No entry is made here, as
  // the collider may turn out to belong to a body.
  c.order_ = nextOrder_++;
  colliders_.push_back(&c);
  membershipDirty_ = true;
  droppedAt_ = kNeverDropped;
}

void World::removeCollider(Collider& c) {
  std::erase(colliders_, &c);
  if (c.entry_) {
    // A standalone collider takes its entry with it. A part of a compound has no entry of its own:
    // it leaves the member list, and the dirty flag gets the body's shape rebuilt without it.
    destroyEntry(c.entry_);
  } else if (Entry* body = c.owner_) {
    std::erase(body->members, &c);
    body->dirty = true;
  }
  c.entry_ = nullptr;
  c.owner_ = nullptr;
  membershipDirty_ = true;
}

void World::addBody(Rigidbody& rb) {
  rb.order_ = nextOrder_++;
  bodies_.push_back(&rb);
  droppedAt_ = kNeverDropped;
  // The entry is made at once, so that resolveMembership can assign colliders to it; the
  // btRigidBody follows at the next sync.
  Entry* e = newEntry(EntryKind::Body, rb, rb.order_);
  e->body = &rb;
  rb.entry_ = e;
  membershipDirty_ = true;
}

void World::removeBody(Rigidbody& rb) {
  std::erase(bodies_, &rb);
  if (rb.entry_) destroyEntry(rb.entry_);
  rb.entry_ = nullptr;
  // Colliders that made up this body have to be grouped anew.
  membershipDirty_ = true;
}

void World::addController(CharacterController& cc) {
  cc.order_ = nextOrder_++;
  droppedAt_ = kNeverDropped;
  // Controllers are not put in colliders_ and do not take part in membership, so the entry and
  // both links are set here. newEntry marks the mover lists stale, which is enough for the next
  // sync to build it.
  Entry* e = newEntry(EntryKind::Controller, cc, cc.order_);
  e->collider = &cc;
  cc.entry_ = e;
  cc.owner_ = e;
}

void World::removeController(CharacterController& cc) {
  if (cc.entry_) destroyEntry(cc.entry_);
  cc.entry_ = nullptr;
  cc.owner_ = nullptr;
  cc.touching_.clear();
}

void World::addJoint(Joint& j) {
  droppedAt_ = kNeverDropped;
  auto r = std::make_unique<JointRecord>();
  r->joint = &j;
  r->handle = Handle<Component>(&j);
  // The type is found once and kept, sparing syncJoints a dynamic_cast per joint and sync. The
  // constraint is made there too, once the bodies are in the world.
  r->kind = dynamic_cast<HingeJoint*>(&j)  ? JointRecord::Kind::Hinge
            : dynamic_cast<ConeJoint*>(&j) ? JointRecord::Kind::Cone
                                           : JointRecord::Kind::Other;
  j.record_ = r.get();
  joints_.push_back(std::move(r));
}

void World::removeJoint(Joint& j) {
  if (!j.record_) return;
  // The constraint has to leave the Bullet world before the record that owns it is erased.
  dropJoint(*j.record_);
  JointRecord* rec = j.record_;
  std::erase_if(joints_, [rec](const std::unique_ptr<JointRecord>& p) { return p.get() == rec; });
  j.record_ = nullptr;
}

// ---------------------------------------------------------------- membership

void World::resolveMembership() {
  // Cleared first, so that a change marked while the work below runs is kept for the next sync.
  membershipDirty_ = false;
  // Standalone shapes (static colliders, trigger volumes) get entries of their own;
  // the rest join the compound of their body, or stay out while it is off.
  std::vector<Collider*> snapshot = colliders_;
  for (Collider* c : snapshot) {
    // Three outcomes: a solid collider under a body becomes a member of it; one whose body has no
    // entry gets no owner and stays out; a trigger, or a collider without a body, gets its own
    // entry. A trigger under a body is thus separate, with attachedTo naming the body.
    Rigidbody* rb = c->attachedRigidbody();
    Entry* body = rb ? rb->entry_ : nullptr;
    const bool bodyOff = rb && !body;
    if (bodyOff || (rb && !c->isTrigger)) {
      if (c->entry_) destroyEntry(c->entry_);
      c->entry_ = nullptr;
      c->owner_ = body;
      continue;
    }
    EntryKind kind = c->isTrigger ? EntryKind::Trigger : EntryKind::Static;
    // A static collider is a btRigidBody and a trigger a plain btCollisionObject, so a flipped
    // isTrigger needs a new entry, not a change to the old one.
    if (c->entry_ && c->entry_->kind != kind) {
      destroyEntry(c->entry_);
      c->entry_ = nullptr;
    }
    if (!c->entry_) {
      c->entry_ = newEntry(kind, *c, c->order_);
      c->entry_->collider = c;
      // From here on a move of the transform reaches poseStale, so static entries need not be
      // polled for their pose.
      c->transform().setWatcher(this);
    }
    if (c->entry_->attachedTo != body) {
      c->entry_->attachedTo = body;
      c->entry_->dirty = true;
    }
    c->owner_ = c->entry_;
    c->childIndex_ = 0;
  }
  for (auto& p : entries_) {
    Entry& e = *p;
    if (e.kind != EntryKind::Body) continue;
    std::vector<Collider*> wanted;
    for (Collider* c : colliders_)
      if (c->owner_ == &e) wanted.push_back(c);
    // Members follow registration order, so an unchanged group compares equal and the body is not
    // rebuilt for nothing. The child index of a collider is its place in this list, the same order
    // in which buildShapes adds the compound's children.
    if (wanted != e.members) {
      e.members = std::move(wanted);
      e.dirty = true;
    }
    for (size_t k = 0; k < e.members.size(); ++k) e.members[k]->childIndex_ = static_cast<int>(k);
  }
}

// ---------------------------------------------------------------- change tracking

void World::queue(Entry& e) {
  // The flag keeps an entry from being listed twice, however many writes come in before the next
  // sync.
  if (e.queued) return;
  e.queued = true;
  changed_.push_back(&e);
}

// A transform has one watcher but its object may carry several colliders, so all of their entries
// are queued. Controllers are left out, being visited at each sync.
void World::poseStale(Transform& t) {
  for (auto& comp : t.gameObject()->components())
    if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->entry_ && c->entry_->kind != EntryKind::Controller)
      queue(*c->entry_);
}

void World::shapeWritten(Collider& c) {
  // A controller is looked at every sync anyway, and is never a trigger.
  if (c.entry_ && c.entry_->kind == EntryKind::Controller) return;
  // Asks whether the entry's kind still fits the trigger flag; if not, the grouping is redone. A
  // collider inside a compound has no entry and nothing is queued for it: needsRebuild compares
  // the body's members at each sync.
  if (c.isTrigger != (c.entry_ && c.entry_->kind == EntryKind::Trigger)) membershipDirty_ = true;
  else if (c.entry_) queue(*c.entry_);
}

void World::unwatch(const Entry& e) {
  // Another static collider or volume on the same object still needs telling.
  Transform& t = e.collider->transform();
  for (auto& comp : t.gameObject()->components())
    if (auto* c = dynamic_cast<Collider*>(comp.get());
        c && c != e.collider && c->entry_ && c->entry_ != &e && c->entry_->kind != EntryKind::Controller)
      return;
  if (t.watcher() == this) t.setWatcher(nullptr);
}

// ---------------------------------------------------------------- frames

btTransform World::shapeFrame(const Collider& c) const {
  const Transform& t = c.transform();
  Quat r = t.rotation();
  Vec3 p = t.position() + r * scale(t.lossyScale(), c.center);
  return btTransform(bt(r), bt(p));
}

// Bullet takes a body's origin as its centre of mass, so the frame is the object's pose shifted by
// the scaled centerOfMass. writeBack undoes this shift.
btTransform World::bodyFrame(const Rigidbody& rb) const {
  const Transform& t = rb.transform();
  Quat r = t.rotation();
  Vec3 p = t.position() + r * scale(t.lossyScale(), rb.centerOfMass);
  return btTransform(bt(r), bt(p));
}

// ---------------------------------------------------------------- building

namespace {

btCollisionShape* makeShape(BuiltShape& b, bool movesFreely, std::vector<std::unique_ptr<btCollisionShape>>& shapes,
                            std::vector<std::unique_ptr<btTriangleIndexVertexArray>>& meshes) {
  const ShapeDesc& d = b.desc;
  const Vec3 s = b.scale;
  std::unique_ptr<btCollisionShape> made;
  switch (d.kind) {
    case ShapeKind::Box: {
      Vec3 h = absVec(scale(s, d.size)) * 0.5f;
      // The floor of a millimetre keeps a zero size or scale from giving a flat box.
      h = {std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)};
      auto box = std::make_unique<btBoxShape>(bt(h));
      // The margin shrinks with thin boxes: half extents of 0.05 give 0.01, and from 0.2 upwards
      // the margin stays at 0.04.
      box->setMargin(std::min(0.04f, 0.2f * std::min(h.x, std::min(h.y, h.z))));
      made = std::move(box);
      break;
    }
    case ShapeKind::Sphere:
      made = std::make_unique<btSphereShape>(std::max(std::fabs(d.radius) * maxOf(s), 1e-3f));
      break;
    case ShapeKind::Capsule: {
      int axis = std::clamp(d.direction, 0, 2);
      float along = axis == 0 ? s.x : (axis == 1 ? s.y : s.z);
      float across = axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
      float r = std::max(std::fabs(d.radius) * across, 1e-3f);
      // The given height includes both caps while Bullet wants the cylinder between them. Height 2
      // and radius 0.5 leave 1; height 0.8 with the same radius would be negative, so it becomes 0
      // and the capsule is a sphere.
      float cyl = std::max(std::fabs(d.height) * along - 2.0f * r, 0.0f);
      if (axis == 0) made = std::make_unique<btCapsuleShapeX>(r, cyl);
      else if (axis == 1) made = std::make_unique<btCapsuleShape>(r, cyl);
      else made = std::make_unique<btCapsuleShapeZ>(r, cyl);
      break;
    }
    case ShapeKind::Mesh:
    case ShapeKind::ConvexMesh: {
      // The scale is worked into the vertices themselves, as the Bullet shape gets no scale of its
      // own.
      for (Vec3& v : b.vertices) v = scale(s, v);
      const int nv = static_cast<int>(b.vertices.size());
      std::vector<int> tris;
      // Triangles with an index out of range are skipped, and so are one or two indices left at
      // the end: of 7 indices the first 6 can make two triangles. Bullet does not check the
      // indices, so a bad one would read outside the vertex array.
      for (size_t i = 0; i + 2 < b.triangles.size(); i += 3) {
        int a = b.triangles[i], c = b.triangles[i + 1], e = b.triangles[i + 2];
        if (a >= 0 && c >= 0 && e >= 0 && a < nv && c < nv && e < nv) tris.insert(tris.end(), {a, c, e});
      }
      if (tris.size() != b.triangles.size())
        Log::warning("MeshCollider on " + b.collider->gameObject()->path() + ": triangles with bad indices are left out");
      b.triangles = std::move(tris);
      // Bullet's triangle mesh shape is meant for things that are not simulated, so a mesh on a
      // freely moving body becomes its convex hull and hollows are filled. The hull shape copies
      // the points.
      if (d.kind == ShapeKind::ConvexMesh || movesFreely) {
        if (b.vertices.empty()) {
          made = std::make_unique<btEmptyShape>();
          break;
        }
        auto hull = std::make_unique<btConvexHullShape>(&b.vertices[0].x, nv, static_cast<int>(sizeof(Vec3)));
        hull->setMargin(0.01f);
        made = std::move(hull);
      } else {
        if (b.triangles.empty()) {
          made = std::make_unique<btEmptyShape>();
          break;
        }
        // The array only points into b.vertices and b.triangles. Both must stay alive and
        // unchanged as long as the shape is in use, which is why the BuiltShape is kept in the
        // entry.
        auto array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(b.triangles.size() / 3), b.triangles.data(), static_cast<int>(3 * sizeof(int)), nv,
            &b.vertices[0].x, static_cast<int>(sizeof(Vec3)));
        made = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
        meshes.push_back(std::move(array));
      }
      break;
    }
  }
  b.shape = made.get();
  shapes.push_back(std::move(made));
  return b.shape;
}

// Copies the vertex and triangle data, so that what Bullet points into belongs to the entry and
// not to the mesh.
BuiltShape describe(const Collider& c, const Vec3& scl) {
  BuiltShape b;
  b.collider = const_cast<Collider*>(&c);
  b.desc = c.shape();
  b.scale = scl;
  if (b.desc.vertices) b.vertices = *b.desc.vertices;
  if (b.desc.triangles) b.triangles = *b.desc.triangles;
  return b;
}

}  // namespace

void World::buildShapes(Entry& e) {
  e.built.clear();
  e.shapes.clear();
  e.meshes.clear();
  if (e.kind != EntryKind::Body) {
    // The shape of a controller ignores the object's scale; the others use its absolute value, as
    // a mirrored object has the same extents.
    Vec3 scl = e.kind == EntryKind::Controller ? Vec3::one() : absVec(e.collider->transform().lossyScale());
    e.built.push_back(describe(*e.collider, scl));
    makeShape(e.built.back(), false, e.shapes, e.meshes);
    return;
  }
  // Kinematic bodies count as not moving freely, so they may keep a concave triangle mesh.
  const bool movesFreely = !e.body->isKinematic;
  const GameObject* top = e.body->gameObject();
  const Vec3 topScale = top->transform().lossyScale();
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(e.members.size()));
  for (Collider* c : e.members) {
    Vec3 pos, s;
    Quat rot;
    poseUnder(top, c->gameObject(), pos, rot, s);
    BuiltShape b = describe(*c, absVec(scale(topScale, s)));
    // Relative to the centre of mass, in world units but the body's axes. With topScale 2, a child
    // at x = 1, centre 0.5 and centerOfMass 0.25 along x, this gives 2 * 1.5 - 0.5 = 2.5.
    // needsRebuild repeats the same arithmetic and compares exactly, so the two have to be changed
    // together.
    b.localPosition = scale(topScale, pos + rot * scale(s, c->center)) - scale(topScale, e.body->centerOfMass);
    b.localRotation = rot;
    e.built.push_back(std::move(b));
  }
  for (BuiltShape& b : e.built) {
    btCollisionShape* child = makeShape(b, movesFreely, e.shapes, e.meshes);
    compound->addChildShape(btTransform(bt(b.localRotation), bt(b.localPosition)), child);
  }
  // A lone shape at the centre of mass goes in as it is: Bullet sweeps only
  // convex shapes against tunnelling, never compounds.
  const bool alone = e.built.size() == 1 && e.built.front().localPosition == Vec3::zero() &&
                     e.built.front().localRotation == Quat::identity();
  // When the shape is alone the compound is freed here, which leaves its child untouched. Either
  // way the shape for the body is now the last one in e.shapes, where buildBody picks it up.
  if (!alone) e.shapes.push_back(std::move(compound));
}

void World::buildBody(Entry& e) {
  Rigidbody& rb = *e.body;
  btCollisionShape* shape;
  if (e.members.empty()) {
    e.shapes.push_back(std::make_unique<btEmptyShape>());
    shape = e.shapes.back().get();
  } else {
    shape = e.shapes.back().get();  // the compound, or the lone shape
  }
  e.kinematic = rb.isKinematic;
  // The value as written is remembered, not the clamped one below. Otherwise a mass of 0 would
  // differ at each sync and rebuild the body every time.
  e.mass = rb.mass;
  e.centerOfMass = rb.centerOfMass;
  // To Bullet a mass of 0 means an immovable body, so a simulated one gets at least a tiny mass.
  const float mass = e.kinematic ? 0.0f : std::max(rb.mass, 1e-4f);

  // Inertia about the centre of mass: each collider takes its share of the mass by
  // volume, moved to the body's frame with the parallel axis rule.
  btVector3 inertia(0, 0, 0);
  if (!e.kinematic) {
    float total = 0;
    for (BuiltShape& b : e.built) total += volumeOf(*b.shape);
    btMatrix3x3 sum;
    sum.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (BuiltShape& b : e.built) {
      // With a mass of 10 and volumes of 1 and 3, the shares are 2.5 and 7.5.
      float m = total > 0 ? mass * volumeOf(*b.shape) / total : 0;
      btVector3 local;
      b.shape->calculateLocalInertia(m, local);
      btMatrix3x3 rot(bt(b.localRotation));
      btMatrix3x3 diag;
      diag.setValue(local.x(), 0, 0, 0, local.y(), 0, 0, 0, local.z());
      // The shape gives its inertia along its own axes; this turns it into the axes of the body.
      btMatrix3x3 i = rot * diag * rot.transpose();
      btVector3 d = bt(b.localPosition);
      float dd = d.dot(d);
      // Parallel axis rule, m * (|d|^2 * 1 - d d^T). For m = 2 and d = (3, 0, 0) it adds nothing
      // about x, as the offset lies on that axis, and 18 each about y and z.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) i[r][c] += m * ((r == c ? dd : 0.0f) - d[r] * d[c]);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) sum[r][c] += i[r][c];
    }
    if (e.built.empty()) {
      // Without colliders the body turns like a solid cube of side 1, whose inertia is mass / 6
      // about each axis.
      sum.setValue(mass / 6, 0, 0, 0, mass / 6, 0, 0, 0, mass / 6);
    }
    // Only the diagonal is kept, so the body's own axes serve as its principal axes. The floor
    // matters because Bullet reads an inertia of 0 as an axis that cannot turn.
    inertia = btVector3(std::max(sum[0][0], 1e-6f), std::max(sum[1][1], 1e-6f), std::max(sum[2][2], 1e-6f));
  }
  e.inertia = vec(inertia);

  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_startWorldTransform = bodyFrame(rb);
  // A btRigidBody has one friction and one restitution for its whole shape, so the first member
  // decides for all.
  if (!e.members.empty()) {
    info.m_friction = e.members.front()->friction;
    info.m_restitution = e.members.front()->bounciness;
  }
  auto body = std::make_unique<btRigidBody>(info);
  if (e.kinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A kinematic body is moved from outside, so Bullet must not put it to sleep between moves.
    body->setActivationState(DISABLE_DEACTIVATION);
  } else if (!e.built.empty()) {
    // A thin limb or a fast landing moves further than its own thickness in one
    // step: sweep a sphere the size of its thinnest part so it cannot tunnel.
    float thinnest = 1e6f;
    for (BuiltShape& b : e.built) {
      btVector3 lo, hi;
      b.shape->getAabb(btTransform::getIdentity(), lo, hi);
      btVector3 d = hi - lo;
      thinnest = std::min(thinnest, std::min(d.x(), std::min(d.y(), d.z())));
    }
    // For a thinnest side of 0.2 the sweep starts when a step covers more than 0.1, using a sphere
    // of radius 0.08 that fits inside the shape.
    body->setCcdMotionThreshold(0.5f * thinnest);
    body->setCcdSweptSphereRadius(0.4f * thinnest);
  }
  e.object = std::move(body);
  e.drag = e.angularDrag = -1;
  e.constraints = -1;
  e.useGravity = !rb.useGravity;  // forces the first field sync
  // The offset makes the remembered value differ from the field, so syncBodyFields hands over the
  // current velocity. A body rebuilt in mid flight therefore keeps its speed.
  e.velocity = rb.velocity + Vec3(1, 0, 0);
  e.angularVelocity = rb.angularVelocity + Vec3(1, 0, 0);
}

void World::build(Entry& e) {
  buildShapes(e);
  GameObject* go = e.gameObject();
  e.layer = go ? go->layer : 0;
  switch (e.kind) {
    case EntryKind::Static: {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.built.front().shape);
      info.m_startWorldTransform = shapeFrame(*e.collider);
      info.m_friction = e.collider->friction;
      info.m_restitution = e.collider->bounciness;
      e.object = std::make_unique<btRigidBody>(info);
      break;
    }
    case EntryKind::Trigger:
    case EntryKind::Controller: {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(e.built.front().shape);
      int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
      if (e.kind == EntryKind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      o->setCollisionFlags(flags);
      // Plain static shapes sleep, so the step leaves their bounds alone (syncPose
      // sets them when one is moved); triggers and controllers stay awake.
      o->setActivationState(e.kind == EntryKind::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
      btTransform t = shapeFrame(*e.collider);
      if (e.kind == EntryKind::Controller) t.setRotation(btQuaternion::getIdentity());
      o->setWorldTransform(t);
      o->setInterpolationWorldTransform(t);
      e.object = std::move(o);
      break;
    }
    case EntryKind::Body:
      buildBody(e);
      break;
  }
  // Has to come before addToWorld: the pair filter finds the entry through this pointer as soon as
  // the object enters the broadphase.
  e.object->setUserPointer(&e);
  btTransform t = e.object->getWorldTransform();
  e.worldPosition = vec(t.getOrigin());
  e.worldRotation = quat(t.getRotation());
  e.poseVersion = 0;
  if (go) {
    // Without this, syncPose would take the current pose of a new or rebuilt body for a move by
    // hand and stop it.
    e.writtenLocalPosition = go->transform().localPosition();
    e.writtenLocalRotation = go->transform().localRotation();
  }
  e.dirty = false;
  // The entry keeps its address through a rebuild while its Bullet object changes. Joints compare
  // this count to notice that.
  ++e.generation;
  addToWorld(e);
}

void World::addToWorld(Entry& e) {
  if (e.inWorld || !e.object) return;
  if (btRigidBody* rb = e.rigid()) {
    // All bits are set because PairFilter alone decides about pairs.
    world_->addRigidBody(rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    // Has to follow addRigidBody, which gives the body the world's gravity unless its flag forbids
    // that; this puts back no gravity for a body that does not use it.
    if (e.kind == EntryKind::Body) syncBodyFields(e);
  } else {
    world_->addCollisionObject(e.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  }
  e.inWorld = true;
}

void World::removeFromWorld(Entry& e) {
  if (!e.inWorld) return;
  // A constraint must not outlive the presence of its bodies in the world. The records stay, and
  // syncJoints makes the constraints anew once both bodies are back.
  detachJoints(e);
  if (btRigidBody* rb = e.rigid()) world_->removeRigidBody(rb);
  else world_->removeCollisionObject(e.object.get());
  e.inWorld = false;
}

void World::unbuild(Entry& e) {
  // Taken apart from user to used: the object out of the world, then the object, its shapes, the
  // index arrays, and last the vertex data they point into.
  removeFromWorld(e);
  e.object.reset();
  e.shapes.clear();
  e.meshes.clear();
  e.built.clear();
}

bool World::needsRebuild(Entry& e) {
  if (e.dirty || !e.object) return true;
  GameObject* go = e.gameObject();
  // An entry whose owner is gone is left as it is; dropDestroyed takes it out.
  if (!go) return false;
  if (e.kind != EntryKind::Body) {
    // Must choose the scale just as buildShapes does, or the entry would look changed at each
    // sync.
    Vec3 scl = e.kind == EntryKind::Controller ? Vec3::one() : absVec(e.collider->transform().lossyScale());
    return !sameShape(e.built.front(), e.collider->shape(), scl);
  }
  const Rigidbody& rb = *e.body;
  // Bullet's mass, inertia and body frame all come from these fields, so a change in one means a
  // new body. Velocity, drag, gravity use and constraints can be set on the live body and are left
  // to syncBodyFields.
  if (rb.isKinematic != e.kinematic || rb.mass != e.mass || !(rb.centerOfMass == e.centerOfMass)) return true;
  if (e.built.size() != e.members.size()) return true;
  const Vec3 topScale = go->transform().lossyScale();
  for (size_t i = 0; i < e.members.size(); ++i) {
    const Collider* c = e.members[i];
    const BuiltShape& b = e.built[i];
    Vec3 pos, s;
    Quat rot;
    // Notices a child collider moved, turned or scaled under its body. As the pose uses local
    // values only, motion of the body itself gives the same numbers and causes no rebuild.
    poseUnder(go, c->gameObject(), pos, rot, s);
    if (!sameShape(b, c->shape(), absVec(scale(topScale, s)))) return true;
    Vec3 local = scale(topScale, pos + rot * scale(s, c->center)) - scale(topScale, rb.centerOfMass);
    if (!(local == b.localPosition) || !(rot == b.localRotation)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- per-step sync

bool World::movedSinceSync(Entry& e, const Transform& t, const Vec3& offset) {
  const uint64_t version = t.worldVersion();
  // The transform's version spares working out the world pose when nothing moved. The offset is
  // compared as well, because a new centre moves the frame without touching the transform.
  if (version == e.poseVersion && offset == e.poseOffset) return false;
  e.poseVersion = version;
  e.poseOffset = offset;
  return true;
}

void World::syncPose(Entry& e) {
  if (!e.inWorld) return;
  GameObject* go = e.gameObject();
  if (!go) return;
  btCollisionObject* o = e.object.get();
  switch (e.kind) {
    case EntryKind::Static:
    case EntryKind::Trigger:
    case EntryKind::Controller: {
      if (!movedSinceSync(e, e.collider->transform(), e.collider->center)) return;
      btTransform t = shapeFrame(*e.collider);
      if (e.kind == EntryKind::Controller) t.setRotation(btQuaternion::getIdentity());
      Vec3 p = vec(t.getOrigin());
      Quat q = quat(t.getRotation());
      // A new version does not have to mean a new pose; without a real difference Bullet is left
      // alone.
      if (p == e.worldPosition && q == e.worldRotation) return;
      o->setWorldTransform(t);
      if (e.kind != EntryKind::Static) o->setInterpolationWorldTransform(t);
      world_->updateSingleAabb(o);
      e.worldPosition = p;
      e.worldRotation = q;
      return;
    }
    case EntryKind::Body: {
      btRigidBody* rb = e.rigid();
      if (e.kinematic) {
        // Bullet derives the kinematic body's velocity from the move.
        if (!movedSinceSync(e, e.body->transform(), e.body->centerOfMass)) return;
        btTransform t = bodyFrame(*e.body);
        Vec3 p = vec(t.getOrigin());
        Quat q = quat(t.getRotation());
        if (p == e.worldPosition && q == e.worldRotation) return;
        // The interpolation transform is left at the old pose on purpose, as Bullet takes the
        // velocity from the way between the two. Setting both, as teleport does, would make the
        // move invisible to bodies resting on this one.
        rb->setWorldTransform(t);
        world_->updateSingleAabb(rb);
        e.worldPosition = p;
        e.worldRotation = q;
        return;
      }
      const Transform& tr = go->transform();
      // Compared with the local pose last written by writeBack, so a parent that moves does not
      // count as moving this body by hand.
      if (tr.localPosition() == e.writtenLocalPosition && tr.localRotation() == e.writtenLocalRotation) return;
      // Moved by hand: placed there, at rest.
      btTransform t = bodyFrame(*e.body);
      rb->setWorldTransform(t);
      rb->setInterpolationWorldTransform(t);
      rb->setLinearVelocity(btVector3(0, 0, 0));
      rb->setAngularVelocity(btVector3(0, 0, 0));
      rb->setInterpolationLinearVelocity(btVector3(0, 0, 0));
      rb->setInterpolationAngularVelocity(btVector3(0, 0, 0));
      rb->clearForces();
      rb->activate(true);
      world_->updateSingleAabb(rb);
      // Both copies go to zero, so syncBodyFields sees no difference afterwards; a velocity
      // written along with the move is dropped as well.
      e.body->velocity = e.velocity = Vec3::zero();
      e.body->angularVelocity = e.angularVelocity = Vec3::zero();
      e.writtenLocalPosition = tr.localPosition();
      e.writtenLocalRotation = tr.localRotation();
      return;
    }
  }
}

void World::syncBodyFields(Entry& e) {
  btRigidBody* body = e.rigid();
  Rigidbody& rb = *e.body;
  // The entry holds the last value exchanged with Bullet, so a difference means that the field was
  // written since. Pushing unconditionally would wake sleeping bodies; here only a new velocity
  // other than zero does.
  if (!(rb.velocity == e.velocity)) {
    body->setLinearVelocity(bt(rb.velocity));
    e.velocity = rb.velocity;
    if (rb.velocity.sqrLength() > 0) body->activate(true);
  }
  if (!(rb.angularVelocity == e.angularVelocity)) {
    body->setAngularVelocity(bt(rb.angularVelocity));
    e.angularVelocity = rb.angularVelocity;
    if (rb.angularVelocity.sqrLength() > 0) body->activate(true);
  }
  const float dt = static_cast<float>(engine_.time().fixedDeltaTime);
  if (rb.drag != e.drag || rb.angularDrag != e.angularDrag || dt != lastDt_) {
    body->setDamping(dampingFor(rb.drag, dt), dampingFor(rb.angularDrag, dt));
    e.drag = rb.drag;
    e.angularDrag = rb.angularDrag;
  }
  if (rb.useGravity != e.useGravity) {
    int flags = body->getFlags();
    // The flag stops Bullet from handing out gravity again when the body re-enters the world or
    // the world's gravity changes. The body keeps its own copy of gravity, so that is set too.
    body->setFlags(rb.useGravity ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb.useGravity ? bt(gravity_) : btVector3(0, 0, 0));
    e.useGravity = rb.useGravity;
  }
  if (rb.constraints != e.constraints) {
    const int c = rb.constraints;
    using namespace RigidbodyConstraints;
    body->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
    body->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    e.constraints = c;
  }
}

void World::dropDestroyed() {
  // Destroyed components read absent at once; their switch-off hooks come at the
  // end of the frame. Take them out now so no query or contact sees them. Only a
  // destroy or a newcomer can leave one behind: the walk over every collider is
  // spared while neither happened since the last one.
  if (droppedAt_ == engine_.destroyCount()) return;
  // Collected first and removed afterwards, since the remove functions erase from the very lists
  // being walked.
  std::vector<Collider*> colliders;
  for (Collider* c : colliders_)
    if (c->destroyed()) colliders.push_back(c);
  for (Collider* c : colliders) removeCollider(*c);
  std::vector<Rigidbody*> bodies;
  for (Rigidbody* rb : bodies_)
    if (rb->destroyed()) bodies.push_back(rb);
  for (Rigidbody* rb : bodies) removeBody(*rb);
  std::vector<CharacterController*> controllers;
  // Controllers have no list of their own, so they are found through their entries.
  for (auto& e : entries_)
    if (e->kind == EntryKind::Controller && !e->owner) controllers.push_back(static_cast<CharacterController*>(e->collider));
  for (CharacterController* cc : controllers) removeController(*cc);
  std::vector<Joint*> joints;
  for (auto& r : joints_)
    if (!r->handle) joints.push_back(r->joint);
  for (Joint* j : joints) removeJoint(*j);
  droppedAt_ = engine_.destroyCount();
}

void World::visit(Entry& e) {
  // A rebuild reads the layer again and adds the object back to the world, so it covers a changed
  // layer too.
  if (needsRebuild(e)) {
    unbuild(e);
    build(e);
  } else if (GameObject* go = e.gameObject(); go && go->layer != e.layer) {
    // The pair filter decides when pairs appear: re-enter to be filtered again.
    removeFromWorld(e);
    e.layer = go->layer;
    addToWorld(e);
  }
  // The pose comes before the fields: a move by hand zeroes the velocities, and syncBodyFields
  // then compares against those.
  syncPose(e);
  if (e.kind == EntryKind::Body && e.inWorld) syncBodyFields(e);
}

void World::sync() {
  dropDestroyed();
  // Remembered before resolveMembership clears the flag. A regrouping can mark bodies dirty
  // anywhere in the list, so each entry is visited.
  const bool regrouped = membershipDirty_;
  if (membershipDirty_) resolveMembership();
  if (regrouped || moversStale_) {
    // The full walk reaches the queued entries anyway; the flags still need clearing, or later
    // changes would not be queued.
    for (Entry* e : changed_) e->queued = false;
    changed_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) visit(*entries_[i]);
  } else {
    // A layer is a plain field of the object: the one thing looked at on each
    // static collider and volume, as nothing tells of its change.
    for (Entry* e : standalone_)
      if (e->collider->gameObject()->layer != e->layer) queue(*e);
    for (Entry* e : changed_) e->queued = false;
    // In the order of the world's list, as a full walk would meet them: the order
    // of Bullet's objects and pairs follows from it.
    std::sort(changed_.begin(), changed_.end(), [](const Entry* a, const Entry* b) { return a->seq < b->seq; });
    visits_.clear();
    // movers_ was filled by walking entries_, so it is sorted by seq, and changed_ has just been
    // sorted. changed_ holds standalone entries and movers_ the rest, so none is visited twice.
    std::merge(movers_.begin(), movers_.end(), changed_.begin(), changed_.end(), std::back_inserter(visits_),
               [](const Entry* a, const Entry* b) { return a->seq < b->seq; });
    changed_.clear();
    for (Entry* e : visits_) visit(*e);
  }
  // Updated after the visits: syncBodyFields compares against the old value, and an earlier update
  // would leave bodies with damping for the previous dt.
  lastDt_ = static_cast<float>(engine_.time().fixedDeltaTime);
  // After the visits, because a joint needs its bodies built and in the world.
  syncJoints();
  syncedFrame_ = engine_.time().frameCount;
  syncedDestroys_ = engine_.destroyCount();
  // Refilled at the end, when entries have been made and dropped, and in the order of entries_.
  if (moversStale_) {
    movers_.clear();
    standalone_.clear();
    for (auto& e : entries_)
      (e->kind == EntryKind::Body || e->kind == EntryKind::Controller ? movers_ : standalone_).push_back(e.get());
    moversStale_ = false;
  }
}

void World::syncForQuery() {
  // A static shape told of a change since the last sync is put right before the ray
  // meets it, not at the next step.
  if (syncedFrame_ != engine_.time().frameCount || syncedDestroys_ != engine_.destroyCount() || moversStale_ ||
      membershipDirty_ || !changed_.empty()) {
    sync();
    return;
  }
  // Moving entries do not report their moves, so their poses are compared here. Fields, forces and
  // joints have no bearing on where a shape is and wait for the next sync.
  for (Entry* e : movers_) {
    if (e->dirty || !e->object) {
      sync();
      return;
    }
    syncPose(*e);
  }
}

void World::applyForces(Entry& e) {
  Rigidbody& rb = *e.body;
  btRigidBody* body = e.rigid();
  if (e.kinematic) {
    // A kinematic body ignores forces. They are cleared so that they do not act all at once should
    // it become dynamic.
    rb.clearPending();
    return;
  }
  // Angular accelerations become torques through the world inertia R I R^T.
  btMatrix3x3 rot = body->getWorldTransform().getBasis();
  // Bullet multiplies a torque by the inverse inertia, so multiplying by the inertia first leaves
  // the wanted acceleration. With an inertia of 2 about an axis, an acceleration of 3 becomes a
  // torque of 6, which Bullet turns back into 3.
  auto inertiaTimes = [&](const Vec3& w) {
    btVector3 local = rot.transpose() * bt(w);
    local = local * bt(e.inertia);
    return rot * local;
  };
  btVector3 torque = bt(rb.torque_) + inertiaTimes(rb.angularAcceleration_);
  btVector3 angularImpulse = bt(rb.angularImpulse_) + inertiaTimes(rb.angularVelocityChange_);
  bool any = rb.force_.sqrLength() > 0 || torque.length2() > 0 || rb.impulse_.sqrLength() > 0 ||
             angularImpulse.length2() > 0;
  // Woken only when there is something to apply; activating at each step would keep resting bodies
  // from falling asleep.
  if (any) {
    body->activate(true);
    body->applyCentralForce(bt(rb.force_));
    body->applyTorque(torque);
    body->applyCentralImpulse(bt(rb.impulse_));
    body->applyTorqueImpulse(angularImpulse);
  }
  rb.clearPending();
}

void World::writeBack() {
  std::vector<std::pair<int, Entry*>> order;
  for (auto& p : entries_) {
    Entry& e = *p;
    if (e.kind != EntryKind::Body || !e.inWorld) continue;
    int depth = 0;
    // Parents are written before their children. Otherwise a parent's new pose would carry along a
    // child that already had its final world pose. Bodies of equal depth keep the order of
    // entries_.
    for (GameObject* o = e.gameObject(); o; o = o->parent()) ++depth;
    order.emplace_back(depth, &e);
  }
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [depth, ep] : order) {
    Entry& e = *ep;
    Rigidbody& rb = *e.body;
    btRigidBody* body = e.rigid();
    // Field and remembered copy get the same value, so the next sync does not mistake Bullet's
    // result for a write from outside.
    rb.velocity = e.velocity = vec(body->getLinearVelocity());
    rb.angularVelocity = e.angularVelocity = vec(body->getAngularVelocity());
    // The pose of a kinematic body belongs to its transform; only the velocity Bullet derived is
    // handed back.
    if (e.kinematic) continue;
    Transform& t = rb.transform();
    const btTransform& w = body->getWorldTransform();
    Quat q = quat(w.getRotation()).normalized();
    // Reverses bodyFrame. With scale 2, no rotation and centerOfMass y = 0.5, a Bullet origin at y
    // = 3 puts the object at y = 2.
    Vec3 p = vec(w.getOrigin()) - q * scale(t.lossyScale(), rb.centerOfMass);
    t.setRotation(q);
    t.setPosition(p);
    e.writtenLocalPosition = t.localPosition();
    e.writtenLocalRotation = t.localRotation();
  }
}

void World::step(float dt) {
  sync();
  for (auto& p : entries_) {
    Entry& e = *p;
    if (e.kind == EntryKind::Body && e.inWorld) {
      // Taken before the simulation, as writeBack replaces e.velocity with the result of the step.
      e.stepVelocity = e.velocity;
      applyForces(e);
    } else {
      e.stepVelocity = Vec3::zero();
    }
  }
  // Forces on a body that is not in the world are dropped, not saved up for its return.
  for (Rigidbody* rb : bodies_)
    if (!rb->entry_ || !rb->entry_->inWorld) rb->clearPending();
  // With 0 substeps Bullet advances by exactly dt in one go, without keeping leftover time or
  // interpolating. The fixed step is counted by the caller.
  world_->stepSimulation(dt, 0, dt);
  writeBack();
  findContacts();
}

void World::teleport(Rigidbody& rb, const Vec3& position, const Quat& rotation) {
  Transform& t = rb.transform();
  t.setRotation(rotation);
  t.setPosition(position);
  rb.velocity = rb.angularVelocity = Vec3::zero();
  rb.clearPending();
  Entry* e = rb.entry_;
  // A body that is not in the world needs nothing more, since building it reads the transform just
  // written.
  if (!e || !e->inWorld) return;
  btRigidBody* body = e->rigid();
  btTransform f = bodyFrame(rb);
  body->setWorldTransform(f);
  // Setting the interpolation transform as well means the jump is not read as motion, so a
  // kinematic body gets no velocity from it.
  body->setInterpolationWorldTransform(f);
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
  body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
  body->clearForces();
  body->activate(true);
  world_->updateSingleAabb(body);
  e->velocity = e->angularVelocity = Vec3::zero();
  e->worldPosition = vec(f.getOrigin());
  e->worldRotation = quat(f.getRotation());
  e->poseVersion = 0;
  // The remembered local pose has to match the new one, or the next syncPose would see a move by
  // hand and clear any velocity given after the teleport.
  e->writtenLocalPosition = t.localPosition();
  e->writtenLocalRotation = t.localRotation();
}

// ---------------------------------------------------------------- joints

void World::dropJoint(JointRecord& r) {
  // Can be called again at no harm: without a constraint it just clears the two entry pointers.
  if (r.constraint) {
    world_->removeConstraint(r.constraint.get());
    r.constraint.reset();
  }
  r.a = r.b = nullptr;
}

void World::detachJoints(const Entry& e) {
  for (auto& r : joints_)
    if (r->constraint && (r->a == &e || r->b == &e)) dropJoint(*r);
}

namespace {

// Packs the limits into one array so that syncJoints can compare them at once. A hinge puts its
// useLimits switch first, so turning limits on or off counts as a change.
std::array<float, 3> limitsOf(const JointRecord& r) {
  if (r.kind == JointRecord::Kind::Hinge) {
    const auto& h = static_cast<const HingeJoint&>(*r.joint);
    return {h.useLimits ? 1.0f : 0.0f, h.minAngle, h.maxAngle};
  }
  if (r.kind == JointRecord::Kind::Cone) {
    const auto& c = static_cast<const ConeJoint&>(*r.joint);
    return {c.swingLimit, c.twistLimit, 0};
  }
  return {};
}

}  // namespace

void World::syncJoints() {
  for (auto& rp : joints_) {
    JointRecord& r = *rp;
    Joint& j = *r.joint;
    Rigidbody* own = r.own.get();
    // The body on the joint's object is looked up once and kept. While there is none the search is
    // repeated at each sync, so a body added later is picked up.
    if (!own) {
      own = j.gameObject()->getComponent<Rigidbody>();
      r.own = Handle<Rigidbody>(own);
    }
    Entry* a = own ? own->entry_ : nullptr;
    Rigidbody* connected = j.connectedBody.get();
    Entry* b = connected ? connected->entry_ : nullptr;
    // No connected body means a joint to the world. A connected body that is not in the world yet
    // means waiting, as does a joint from a body to itself.
    bool can = a && a->inWorld && (!connected || (b && b->inWorld)) && a != b;
    const std::array<float, 3> limits = limitsOf(r);
    // Whatever went into the constraint is compared. The generations catch a rebuilt body, whose
    // entry is the same but whose btRigidBody is another.
    bool same = r.constraint && r.a == a && r.b == b && r.generationA == (a ? a->generation : 0) &&
                r.generationB == (b ? b->generation : 0) && r.connected == connected && r.anchor == j.anchor &&
                r.axis == j.axis && r.enableCollision == j.enableCollision && r.limits == limits;
    if (same) continue;
    dropJoint(r);
    if (!can) continue;
    r.a = a;
    r.b = b;
    r.generationA = a->generation;
    r.generationB = b ? b->generation : 0;
    r.connected = connected;
    r.anchor = j.anchor;
    r.axis = j.axis;
    r.enableCollision = j.enableCollision;
    r.limits = limits;
    buildJoint(r);
  }
}

void World::buildJoint(JointRecord& r) {
  Joint& j = *r.joint;
  const Transform& t = j.transform();
  Vec3 pivot = t.transformPoint(j.anchor);
  Vec3 u = (t.rotation() * j.axis).normalized();
  // A usable axis has length 1 after normalising; one too short to normalise falls back to the
  // object's right direction.
  if (u.sqrLength() < 0.5f) u = t.right();
  // The helper must not be parallel to the axis, or the cross product would vanish. For the axis
  // (0, 1, 0) the helper is right, giving p = (0, 0, 1) and q = (1, 0, 0).
  Vec3 helper = std::fabs(u.y) < 0.9f ? Vec3::up() : Vec3::right();
  Vec3 p = cross(helper, u).normalized();
  Vec3 q = cross(u, p);
  const bool hinge = r.kind == JointRecord::Kind::Hinge;
  // Bullet turns hinges about the frame's z axis and twists cone joints about x.
  Vec3 c0 = hinge ? p : u, c1 = hinge ? q : p, c2 = hinge ? u : q;
  btMatrix3x3 basis(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
  btTransform frame(basis, bt(pivot));
  btRigidBody& ra = *r.a->rigid();
  // One world frame is expressed in both bodies, so they agree at this moment and limits count
  // from the present pose. A joint that is rebuilt later takes the pose of that time as its zero.
  btTransform fa = ra.getCenterOfMassTransform().inverse() * frame;
  // Without a connected body the joint holds on to the world where it is now.
  btRigidBody* connected = r.b ? r.b->rigid() : nullptr;
  btRigidBody& rb = connected ? *connected : btTypedConstraint::getFixedBody();
  btTransform fb = rb.getCenterOfMassTransform().inverse() * frame;
  if (hinge) {
    auto& h = static_cast<HingeJoint&>(j);
    auto c = std::make_unique<btHingeConstraint>(ra, rb, fa, fb);
    if (h.useLimits) c->setLimit(h.minAngle * kDeg2Rad, h.maxAngle * kDeg2Rad);
    r.constraint = std::move(c);
  } else {
    auto& cj = static_cast<ConeJoint&>(j);
    auto c = std::make_unique<btConeTwistConstraint>(ra, rb, fa, fb);
    float swing = std::max(cj.swingLimit, 0.0f) * kDeg2Rad;
    c->setLimit(swing, swing, std::max(cj.twistLimit, 0.0f) * kDeg2Rad);
    r.constraint = std::move(c);
  }
  // Bullet's second argument turns collisions between the linked bodies off, hence the negation.
  world_->addConstraint(r.constraint.get(), !j.enableCollision);
  // A sleeping body would not react to the new constraint.
  ra.activate(true);
  if (connected) connected->activate(true);
}

// ---------------------------------------------------------------- settings

void World::setGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(bt(g));
  // Bullet passes new gravity on to awake bodies only, and syncBodyFields sets it only when
  // useGravity changes. Sleeping bodies are therefore given it here and woken, so that they start
  // to fall.
  for (auto& e : entries_)
    if (e->kind == EntryKind::Body && e->inWorld && e->body->useGravity) {
      e->rigid()->setGravity(bt(g));
      e->rigid()->activate(true);
    }
}

void World::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return;
  if (layerCollision(a, b) == collide) return;
  if (collide) {
    // Both masks are written, so the answer does not depend on the order of the layers: for 3 and
    // 5, bit 5 of mask 3 and bit 3 of mask 5.
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  } else {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  }
  // Existing pairs are not filtered again, so the objects leave and re-enter the world. That also
  // drops their joints, which the next sync makes again.
  for (auto& e : entries_)
    if (e->inWorld) {
      removeFromWorld(*e);
      addToWorld(*e);
    }
}

bool World::layerCollision(int a, int b) const {
  // An object whose layer is out of range therefore pairs with nothing.
  if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
  return (layerMasks_[a] >> b) & 1u;
}

void World::ignore(const Component& a, const Component& b, bool on) {
  // Removes the pair in either order, along with pairs that have lost a component. Switching it on
  // twice thus leaves one record, and the list does not fill up with dead ones.
  std::erase_if(ignored_, [&](const auto& p) {
    return !p.first || !p.second || (p.first.get() == &a && p.second.get() == &b) ||
           (p.first.get() == &b && p.second.get() == &a);
  });
  if (on) ignored_.emplace_back(Handle<Component>(const_cast<Component*>(&a)), Handle<Component>(const_cast<Component*>(&b)));
  for (const Component* c : {&a, &b}) {
    Entry* e = nullptr;
    if (auto* rb = dynamic_cast<const Rigidbody*>(c)) e = rb->entry_;
    else if (auto* col = dynamic_cast<const Collider*>(c)) e = col->owner_;
    if (e && e->inWorld) {
      removeFromWorld(*e);
      addToWorld(*e);
    }
  }
}

bool World::shouldPair(const Entry& a, const Entry& b) const {
  // A trigger does not meet the body it rides on, nor do two triggers on the same body meet.
  if (a.attachedTo == &b || b.attachedTo == &a) return false;
  if (a.attachedTo && a.attachedTo == b.attachedTo) return false;
  if (!layerCollision(a.layer, b.layer)) return false;
  for (const auto& [x, y] : ignored_) {
    const Component* cx = x.get();
    const Component* cy = y.get();
    if (!cx || !cy) continue;
    // A body's entry answers for itself and all of its members. Pairs are made between whole
    // entries, so ignoring one collider of a compound keeps the two entries apart altogether.
    auto owns = [](const Entry& e, const Component* c) {
      if (e.owner.get() == c) return true;
      for (const Collider* m : e.members)
        if (m == c) return true;
      return false;
    };
    if ((owns(a, cx) && owns(b, cy)) || (owns(a, cy) && owns(b, cx))) return false;
  }
  const bool ta = a.kind == EntryKind::Trigger, tb = b.kind == EntryKind::Trigger;
  if (ta && tb) return false;
  if (ta || tb) {
    const Entry& trigger = ta ? a : b;
    const Entry& other = ta ? b : a;
    // A loose trigger notices bodies and controllers but not static colliders; one attached to a
    // body notices those as well.
    return trigger.attachedTo || other.kind == EntryKind::Body || other.kind == EntryKind::Controller;
  }
  // At least one side has to be simulated, so static, kinematic and controller entries make no
  // pairs among themselves.
  return a.dynamic() || b.dynamic();
}

int World::objectCount() const {
  int n = 0;
  for (auto& e : entries_) n += e->inWorld ? 1 : 0;
  return n;
}

int World::jointCount() const {
  int n = 0;
  // Joints still waiting for a body have a record but no constraint and are not counted.
  for (auto& r : joints_) n += r->constraint ? 1 : 0;
  return n;
}

}  // namespace engine::physics_detail
