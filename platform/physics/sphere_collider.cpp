/*
 * Describes a sphere collider to the physics code as a ShapeDesc and registers the component type.
 */
#include "platform/physics/sphere_collider.h"

namespace engine {

ShapeDesc SphereCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.center = center;
  d.radius = radius;
  return d;
}

MS_REGISTER(SphereCollider, 0);

}  // namespace engine
