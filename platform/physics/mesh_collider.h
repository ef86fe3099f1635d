#pragma once
#include <vector>

#include "platform/physics/collider.h"

namespace engine {

// A triangle mesh in its object's local space: static (or on a kinematic body) as
// given, or its convex hull when `convex` is set. A body that moves under physics
// always uses the hull, since a hollow mesh cannot tumble.
class MeshCollider : public Collider {
 public:
  ShapeField<std::vector<Vec3>> vertices{this, {}};
  ShapeField<std::vector<int>> triangles{this, {}};  // three vertex indices a triangle
  ShapeField<bool> convex{this, false};

  ShapeDesc shape() const override;

  static void reflect(TypeBuilder<MeshCollider>& r) {
    reflectCollider(r);
    r.field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
  }
};

}  // namespace engine
