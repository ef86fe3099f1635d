/*
 * Registers SkinnedMeshRenderer; its mesh and materials are reflected in the header.
 */
#include "platform/gfx/skinned_mesh_renderer.h"

namespace engine {

MS_REGISTER(SkinnedMeshRenderer, 0);

}  // namespace engine
