#pragma once
#include <memory>

#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"

namespace engine {

// The renderer of an animated character model. Headless it is a mesh renderer of
// its own type, so that effects can tell the two kinds apart.
class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;

  static void reflect(TypeBuilder<SkinnedMeshRenderer>& r) {
    r.field("mesh", &SkinnedMeshRenderer::mesh);
    reflectRenderer(r);
  }
};

}  // namespace engine
