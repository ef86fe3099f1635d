/*
 * Describes the mesh by pointers to the collider's lists, not copies, so a description must not
 * outlive them.
 */
#include "platform/physics/mesh_collider.h"

namespace engine {

ShapeDesc MeshCollider::shape() const {
  ShapeDesc d;
  d.kind = convex ? ShapeKind::ConvexMesh : ShapeKind::Mesh;
  d.center = center;
  d.vertices = &vertices.get();
  d.triangles = &triangles.get();
  return d;
}

MS_REGISTER(MeshCollider, 0);

}  // namespace engine
