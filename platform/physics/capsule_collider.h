#pragma once
#include "platform/physics/collider.h"

namespace engine {

// A capsule `height` long end to end (at least its diameter) along `direction`:
// 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  ShapeDesc shape() const override;

  static void reflect(TypeBuilder<CapsuleCollider>& r) {
    reflectCollider(r);
    r.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
  }
};

}  // namespace engine
