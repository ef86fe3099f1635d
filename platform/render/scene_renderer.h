#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_program.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/mat4.h"

namespace engine {

class Camera;
class Engine;
class Material;
class RenderSettings;
class Texture;

// Draws the 3D world as the current camera sees it: the sky, lit meshes (opaque,
// then transparent back to front with the sprites), particles as camera-facing
// sprites; the camera's depth fog is laid on each surface as it is drawn.
class SceneRenderer {
 public:
  explicit SceneRenderer(GpuCache& cache) : cache_(cache) {}
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  bool init(std::string& error);
  // Into `framebuffer` (colour and depth) of this size.
  void render(Engine& engine, GLuint framebuffer, int width, int height);
  // Scales a scene drawn at a lower resolution into `output`, a framebuffer of this size.
  void scaleInto(GLuint source, GLuint output, int outputWidth, int outputHeight);

 private:
  struct Lights {
    Vec3 direction{0, -1, 0};
    Color directional{0, 0, 0, 1};
    Color ambient;
    std::vector<std::pair<Vec3, float>> pointPositions;  // position, range
    std::vector<Color> pointColors;
  };
  struct Fog {
    Color color{0, 0, 0, 1};
    float density = 0, start = 0;  // 1 - exp(-density x (view depth - start)), times amount
    float amount = 0;              // 0 is no fog
  };
  struct View {
    Mat4 viewProj;
    Vec3 position, right, up, forward;
    Fog fog;
    bool sky = false;
    Mat4 skyInverse;  // screen to view rays, the camera's rotation only
    Color skyTop, skyBottom;
    Lights lights;
  };
  struct BillboardVertex {
    float x, y, z, u, v, r, g, b, a;
  };

  void drawSky(const View& view);
  void drawScene(Engine& engine, const View& view);
  void drawMesh(const GpuCache::GpuMesh& mesh, const Mat4& model, const Material* material, const View& view,
                bool transparent);
  void drawBillboards(const std::vector<BillboardVertex>& quads, GLuint texture, const View& view);
  static Fog fogOf(const Camera& camera, const RenderSettings& settings);
  // The view's uniforms that every surface of a program shares.
  static void setFrameUniforms(GlProgram& program, const View& view);
  // Which lit program a surface needs: its lighting (point lights counted only
  // when lit) and whether it is wet.
  struct LitKey {
    size_t pointLights = 0;
    bool lit = true;
    bool wet = false;
  };
  // Built on first use; null with the reason if it cannot be.
  GlProgram* litProgram(const LitKey& key, std::string& error);
  // Where a lit program takes what changes with every surface, looked up once
  // when it is built: these are set on every draw.
  struct SurfaceUniforms {
    GLint model, normalMatrix, uvTransform, color, emission, opaque, wetness;
  };
  struct LitVariant {
    std::unique_ptr<GlProgram> program;
    SurfaceUniforms surface{};
    uint64_t frame = 0;  // the last frame its view uniforms were set for
  };
  // In use, with this frame's view and lights set on it; the plain variant if the
  // one asked for cannot be built.
  const LitVariant& useLit(const LitKey& key, const View& view);

  GpuCache& cache_;
  static constexpr size_t kMaxPointLights = 8;
  LitVariant& variant(const LitKey& key);
  std::array<LitVariant, (kMaxPointLights + 1) * 4> litVariants_;
  uint64_t frame_ = 0;
  bool litFailed_ = false;
  GlProgram billboard_, sky_, copy_;
  GLuint emptyVao_ = 0;
  GLuint billboardVao_ = 0, billboardVbo_ = 0;
  std::shared_ptr<Texture> white_, disc_;
};

}  // namespace engine
