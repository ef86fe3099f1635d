/*
 * Registers the walkable marker, a component with no fields or hooks of its own.
 */
#include "platform/nav/nav_mesh_walkable.h"

namespace engine {

MS_REGISTER(NavMeshWalkable, 0);

}  // namespace engine
