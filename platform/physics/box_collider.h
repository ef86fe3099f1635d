/*
 * Adds an edge-length field to the shared collider fields, bound to this collider and starting as
 * a unit cube.
 */
#pragma once
#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  ShapeField<Vec3> size{this, Vec3::one()};

  ShapeDesc shape() const override;

  static void reflect(TypeBuilder<BoxCollider>& r) {
    reflectCollider(r);
    r.field("size", &BoxCollider::size);
  }
};

}  // namespace engine
