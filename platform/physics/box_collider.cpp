/*
 * Describes a box to the physics world by its centre and full edge lengths.
 */
#include "platform/physics/box_collider.h"

namespace engine {

ShapeDesc BoxCollider::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.center = center;
  d.size = size;
  return d;
}

MS_REGISTER(BoxCollider, 0);

}  // namespace engine
