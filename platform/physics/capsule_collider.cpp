/*
 * Builds a fresh capsule description from the current fields on each call, passing radius and
 * height on unclamped.
 */
#include "platform/physics/capsule_collider.h"

namespace engine {

ShapeDesc CapsuleCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.center = center;
  d.radius = radius;
  d.height = height;
  d.direction = direction;
  return d;
}

MS_REGISTER(CapsuleCollider, 0);

}  // namespace engine
