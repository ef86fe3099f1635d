#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace engine {

// Marks the colliders on its object and below it as ground for the navigation mesh.
class NavMeshWalkable : public Component {
 public:
  static void reflect(TypeBuilder<NavMeshWalkable>&) {}
};

}  // namespace engine
