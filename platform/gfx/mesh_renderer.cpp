/*
 * Registers MeshRenderer; its mesh and material fields are reflected in the header.
 */
#include "platform/gfx/mesh_renderer.h"

namespace engine {

MS_REGISTER(MeshRenderer, 0);

}  // namespace engine
