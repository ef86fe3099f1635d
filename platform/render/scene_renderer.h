#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl_program.h"
#include "platform/render/gpu_cache.h"
#include "platform/render/mat4.h"
#include "platform/render/render_targets.h"

namespace engine {

class Camera;
class Engine;
class Material;
class Texture;

// Draws the 3D world as the current camera sees it: the sky, lit meshes (opaque,
// then transparent back to front with the sprites), particles as camera-facing
// sprites, and the camera's image effects (the depth fog among them).
class SceneRenderer {
 public:
  explicit SceneRenderer(GpuCache& cache) : cache_(cache) {}
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  ~SceneRenderer();

  bool init(std::string& error);
  // Draws at the targets' size; the last pass (the camera's last image effect, or
  // a plain copy) scales the image into `output`, a framebuffer of that size.
  void render(Engine& engine, RenderTargets& targets, GLuint output, int outputWidth, int outputHeight);

 private:
  struct Lights {
    Vec3 direction{0, -1, 0};
    Color directional{0, 0, 0, 1};
    Color ambient;
    std::vector<std::pair<Vec3, float>> pointPositions;  // position, range
    std::vector<Color> pointColors;
  };
  struct View {
    Mat4 viewProj;
    Vec3 position, right, up;
    Color fog{0, 0, 0, 0};  // rgb and density; density 0 is no fog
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
  void runEffect(const Material* material, const Camera* camera, GLuint source, GLuint targetFramebuffer,
                 int targetWidth, int targetHeight, const RenderTargets& targets);
  void setLights(const Lights& lights);
  // The lit program for this many point lights (at most kMaxPointLights), built on
  // first use; null with the reason if it cannot be.
  GlProgram* litProgram(size_t pointLights, std::string& error);

  GpuCache& cache_;
  static constexpr size_t kMaxPointLights = 8;
  std::array<std::unique_ptr<GlProgram>, kMaxPointLights + 1> litVariants_;
  GlProgram* lit_ = nullptr;  // this frame's variant
  bool litFailed_ = false;
  GlProgram billboard_, sky_, copy_, fog_;
  GLuint emptyVao_ = 0;
  GLuint billboardVao_ = 0, billboardVbo_ = 0;
  std::shared_ptr<Texture> white_, disc_;
};

}  // namespace engine
