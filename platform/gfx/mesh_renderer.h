#pragma once
#include <memory>

#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"

namespace engine {

// Draws a mesh with its materials, one per sub-mesh (the first for all when alone).
class MeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;

  static void reflect(TypeBuilder<MeshRenderer>& r) {
    r.field("mesh", &MeshRenderer::mesh);
    reflectRenderer(r);
  }
};

}  // namespace engine
