#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/nav/nav_mesh.h"

namespace engine {

// Bakes the scene's navigation mesh with these settings when it starts (before
// any agent starts), and again on the BuildNavMesh operation.
class NavMeshSurface : public Component {
 public:
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float maxClimb = 0.4f;
  float maxSlope = 45;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;

  void start() override { buildNavMesh(); }
  bool buildNavMesh();

  static void reflect(TypeBuilder<NavMeshSurface>& r) {
    r.field("agentRadius", &NavMeshSurface::agentRadius)
        .field("agentHeight", &NavMeshSurface::agentHeight)
        .field("maxClimb", &NavMeshSurface::maxClimb)
        .field("maxSlope", &NavMeshSurface::maxSlope)
        .field("cellSize", &NavMeshSurface::cellSize)
        .field("cellHeight", &NavMeshSurface::cellHeight)
        .op("BuildNavMesh", &NavMeshSurface::buildNavMesh);
  }
};

}  // namespace engine
