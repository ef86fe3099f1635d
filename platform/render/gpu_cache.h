#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "platform/render/gl_api.h"

namespace engine {

// The GPU copies of textures and meshes, made on first use and made again when
// the engine-side data changes (a new size, new storage or different samples).
// A texture that can paint its pixels again lets them go once they are uploaded.
// Entries whose asset is gone are dropped by collect().
class GpuCache {
 public:
  GpuCache() = default;
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;
  ~GpuCache();

  GLuint texture(const std::shared_ptr<Texture>& t);

  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };
  const GpuMesh* mesh(const std::shared_ptr<Mesh>& m);

  void collect();

 private:
  struct TextureEntry {
    std::weak_ptr<Texture> source;
    GLuint id = 0;
    uint64_t fingerprint = 0;
    uint64_t sampling = 0;  // wrap and filter
  };
  struct MeshEntry {
    std::weak_ptr<Mesh> source;
    GpuMesh gpu;
    uint64_t fingerprint = 0;
  };
  static void release(TextureEntry& e);
  static void release(MeshEntry& e);

  std::unordered_map<const Texture*, TextureEntry> textures_;
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
};

}  // namespace engine
