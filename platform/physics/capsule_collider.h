#pragma once
#include "platform/physics/collider.h"

namespace engine {

// A capsule `height` long end to end (at least its diameter) along `direction`:
// 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
 public:
  ShapeField<float> radius{this, 0.5f};
  ShapeField<float> height{this, 2.0f};
  ShapeField<int> direction{this, 1};

  ShapeDesc shape() const override;

  static void reflect(TypeBuilder<CapsuleCollider>& r) {
    reflectCollider(r);
    r.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
  }
};

}  // namespace engine
