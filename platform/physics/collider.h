#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/physics/shape_field.h"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct Entry;
class World;
}  // namespace physics_detail

enum class ShapeKind { Box, Sphere, Capsule, Mesh, ConvexMesh };

// What a collider asks the physics world to build, in its object's local space
// (before the object's scale).
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 center;
  Vec3 size;           // box: full edge lengths
  float radius = 0;    // sphere, capsule
  float height = 0;    // capsule: end to end, along `direction`
  int direction = 1;   // capsule axis: 0 x, 1 y, 2 z
  const std::vector<Vec3>* vertices = nullptr;  // meshes
  const std::vector<int>* triangles = nullptr;  // meshes: three indices a triangle
};

// A shape on a scene object. It belongs to the nearest rigid body on its object or
// above it; without one it is static and follows its object when moved. A trigger
// volume reports overlaps and never pushes anything.
class Collider : public Component {
 public:
  ShapeField<bool> isTrigger{this, false};
  ShapeField<Vec3> center{this, Vec3::zero()};
  float friction = 0.6f;
  float bounciness = 0;

  virtual ShapeDesc shape() const = 0;

  // The body this collider moves with, if any (enabled or not).
  Rigidbody* attachedRigidbody() const;
  // In the physics world right now (enabled, active, and its body too, if any).
  bool inWorld() const;

  // The shape as world-space triangles, each wound so that (b - a) x (c - a)
  // points out of the shape (navigation mesh input; meshes are passed as given).
  // Spheres and capsules come out as coarse polyhedra.
  void appendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

  void onEnable() override;
  void onDisable() override;

 protected:
  template <class T>
  static void reflectCollider(TypeBuilder<T>& r) {
    r.field("isTrigger", static_cast<ShapeField<bool> T::*>(&Collider::isTrigger))
        .field("center", static_cast<ShapeField<Vec3> T::*>(&Collider::center))
        .field("friction", static_cast<float T::*>(&Collider::friction))
        .field("bounciness", static_cast<float T::*>(&Collider::bounciness));
  }

 private:
  friend class physics_detail::World;
  friend void physics_detail::shapeWritten(Collider& c);
  physics_detail::Entry* entry_ = nullptr;  // standalone (static or trigger) entry
  physics_detail::Entry* owner_ = nullptr;  // the entry that holds this shape, if any
  int childIndex_ = 0;                      // index in the owner's compound
  uint64_t order_ = 0;                      // registration order
};

}  // namespace engine
