#pragma once
// The Bullet side of the physics world. Only the physics library's own sources
// include this; nothing outside sees a Bullet type.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace engine {
class CharacterController;
class Joint;
class Rigidbody;
}  // namespace engine

namespace engine::physics_detail {

enum class EntryKind { Static, Trigger, Body, Controller };

// One shape as built, with what it was built from (to notice edits).
struct BuiltShape {
  Collider* collider = nullptr;
  ShapeDesc desc;
  Vec3 scale;
  std::vector<Vec3> vertices;  // copies: Bullet keeps pointers into them
  std::vector<int> triangles;
  Vec3 localPosition;  // compound child pose in the body's frame
  Quat localRotation;
  btCollisionShape* shape = nullptr;
};

// One object of the Bullet world: a static collider, a trigger volume, a body with
// its colliders, or a character controller.
struct Entry {
  uint64_t id = 0;
  uint64_t seq = 0;  // creation order, as in the world's list
  EntryKind kind = EntryKind::Static;
  Handle<Component> owner;
  Collider* collider = nullptr;  // Static, Trigger, Controller
  Rigidbody* body = nullptr;     // Body
  Entry* attachedTo = nullptr;   // a trigger that moves with this body
  std::vector<Collider*> members;  // Body: colliders of its compound, in order

  std::vector<BuiltShape> built;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btTriangleIndexVertexArray>> meshes;
  std::unique_ptr<btCollisionObject> object;
  bool inWorld = false;
  bool dirty = true;
  bool queued = false;  // in the world's list of entries to look at next sync
  int generation = 0;
  int layer = 0;

  // What the body was built with.
  bool kinematic = false;
  float mass = 0;
  Vec3 centerOfMass;
  Vec3 inertia;

  // The object pose the world last took or wrote.
  Vec3 worldPosition;
  Quat worldRotation;
  Vec3 writtenLocalPosition;
  Quat writtenLocalRotation;
  // The transform's world version and the shape offset the pose was last taken
  // at (0: not known, as after Bullet was told a pose of its own).
  uint64_t poseVersion = 0;
  Vec3 poseOffset;

  // Field values last exchanged with Bullet.
  Vec3 velocity, angularVelocity;
  float drag = -1, angularDrag = -1;
  bool useGravity = true;
  int constraints = -1;
  Vec3 stepVelocity;  // before the step, for contact speeds

  GameObject* gameObject() const;
  btRigidBody* rigid() const { return btRigidBody::upcast(object.get()); }
  bool dynamic() const;
};

struct JointRecord {
  Joint* joint = nullptr;
  Handle<Component> handle;
  std::unique_ptr<btTypedConstraint> constraint;
  Entry* a = nullptr;
  Entry* b = nullptr;
  int generationA = 0, generationB = 0;
  // Fields it was made with.
  Rigidbody* connected = nullptr;
  Vec3 anchor, axis;
  bool enableCollision = false;
  std::array<float, 3> limits{};
  // The rigid body on the joint's object as last found. Components are only ever
  // added after it, so while it lives it is still the first one there.
  Handle<Rigidbody> own;
  // A component's type never changes: found once, not at every sync.
  enum class Kind { Hinge, Cone, Other } kind = Kind::Other;
};

struct Side {
  Handle<Collider> collider;  // the shape that touched
  Handle<GameObject> colliderObject;
  Handle<GameObject> bodyObject;  // the body it moves with, when that is another object
  Vec3 velocity;
};

struct Pair {
  bool trigger = false;
  Side a, b;  // a has the lower entry id
  Vec3 point;
  Vec3 normalOnB;  // from b towards a
};

class World : public PoseWatcher {
 public:
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& rb);
  void removeBody(Rigidbody& rb);
  void addController(CharacterController& cc);
  void removeController(CharacterController& cc);
  void addJoint(Joint& j);
  void removeJoint(Joint& j);

  // What brings a static collider or trigger volume to the next sync: a move of
  // its object (or above), a write to one of its shape fields.
  void poseStale(Transform& t) override;
  void shapeWritten(Collider& c);

  // Brings Bullet up to date with the scene: membership, shapes, poses, fields.
  void sync();
  // Before a query: the full sync once a frame; after that, while no object came or
  // went, only the poses of bodies and controllers. Shapes, fields and static
  // objects change from one frame to the next, not between two queries of a frame,
  // and a frame of many raycasts and controller moves is spared a walk over the
  // whole world each time.
  void syncForQuery();
  void step(float dt);

  bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask, bool hitTriggers,
               RaycastHit& hit, const Rigidbody* ignoring);
  int move(CharacterController& cc, const Vec3& motion);
  void teleport(Rigidbody& rb, const Vec3& position, const Quat& rotation);

  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);
  void setLayerCollision(int a, int b, bool collide);
  bool layerCollision(int a, int b) const;
  void ignore(const Component& a, const Component& b, bool on);
  bool sendTriggerEnter(GameObject& volume, GameObject& other);

  bool shouldPair(const Entry& a, const Entry& b) const;
  int objectCount() const;
  int jointCount() const;
  int contactCount() const { return static_cast<int>(pairs_.size()); }

 private:
  Entry* newEntry(EntryKind kind, Component& owner, uint64_t id);
  void dropDestroyed();
  void destroyEntry(Entry* e);
  void unbuild(Entry& e);
  void build(Entry& e);
  void buildShapes(Entry& e);
  void buildBody(Entry& e);
  void addToWorld(Entry& e);
  void removeFromWorld(Entry& e);
  void resolveMembership();
  void queue(Entry& e);
  void unwatch(const Entry& e);
  void visit(Entry& e);
  bool needsRebuild(Entry& e);
  bool movedSinceSync(Entry& e, const Transform& t, const Vec3& offset);
  void syncPose(Entry& e);
  void syncBodyFields(Entry& e);
  void applyForces(Entry& e);
  void writeBack();
  void syncJoints();
  void buildJoint(JointRecord& r);
  void dropJoint(JointRecord& r);
  void detachJoints(const Entry& e);
  void dropPairsOf(const Entry& e);
  void findContacts();
  void deliver(const Pair& p, bool enter);
  Side sideOf(const Entry& e, int childIndex, const Vec3& velocity) const;
  btTransform shapeFrame(const Collider& c) const;
  btTransform bodyFrame(const Rigidbody& rb) const;

  // Bullet's pools start at 4096 contacts and pair algorithms, about 4 MB touched
  // up front; a level keeps a few hundred, and past the pools Bullet allocates.
  static btDefaultCollisionConstructionInfo poolSizes();

  Engine& engine_;
  btDefaultCollisionConfiguration config_{poolSizes()};
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<Collider*> colliders_;  // registration order
  std::vector<Rigidbody*> bodies_;
  std::vector<std::unique_ptr<Entry>> entries_;  // creation order
  std::vector<std::unique_ptr<JointRecord>> joints_;
  uint64_t nextOrder_ = 1;
  bool membershipDirty_ = false;

  Vec3 gravity_{0, -9.81f, 0};
  uint32_t layerMasks_[kLayerCount];
  std::vector<std::pair<Handle<Component>, Handle<Component>>> ignored_;
  float lastDt_ = 0.02f;
  int64_t syncedFrame_ = -1;  // of the last full sync
  uint64_t syncedDestroys_ = 0;  // the engine's destroy count then
  static constexpr uint64_t kNeverDropped = ~uint64_t{0};
  uint64_t droppedAt_ = kNeverDropped;  // the destroy count when destroyed members were last taken out
  std::vector<Entry*> movers_;  // bodies and controllers as of the last full sync
  bool moversStale_ = true;      // an entry came or went since
  // Static colliders and trigger volumes as of the last full sync, and those of
  // them told changed since the last sync. A sync looks at the movers and the
  // changed ones only, unless membership changed.
  std::vector<Entry*> standalone_;
  std::vector<Entry*> changed_;
  std::vector<Entry*> visits_;
  uint64_t nextSeq_ = 0;

  std::map<std::pair<uint64_t, uint64_t>, Pair> pairs_;
};

}  // namespace engine::physics_detail
