/*
 * A sphere-shaped collider whose radius is a ShapeField, so changing it notifies the physics
 * world.
 */
#pragma once
#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  ShapeField<float> radius{this, 0.5f};

  ShapeDesc shape() const override;

  static void reflect(TypeBuilder<SphereCollider>& r) {
    reflectCollider(r);
    r.field("radius", &SphereCollider::radius);
  }
};

}  // namespace engine
