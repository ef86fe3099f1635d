#include "platform/nav/nav_mesh_surface.h"

#include "platform/core/engine.h"

namespace engine {

bool NavMeshSurface::buildNavMesh() {
  NavMeshSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.maxClimb = maxClimb;
  s.maxSlope = maxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  return engine().service<Navigation>().build(s);
}

// Early, so the mesh exists before any agent's first move.
MS_REGISTER(NavMeshSurface, -500);

}  // namespace engine
