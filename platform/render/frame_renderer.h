#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gpu_cache.h"
#include "platform/render/render_targets.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/ui_renderer.h"

namespace engine {

class Engine;

// One whole frame in any current OpenGL 3.3 context: the scene, the UI over it
// and the full-screen ad over both, into an offscreen image that is then shown
// (present) and can be read back (screenshots, tests).
class FrameRenderer {
 public:
  FrameRenderer() : scene_(cache_), ui_(cache_) {}

  // Needs the GL functions loaded; false with the reason.
  bool init(std::string& error);
  void render(Engine& engine, int width, int height, const UiPointerState& pointer = {}, bool adCloseHovered = false);
  // Copies the last frame to the window's framebuffer of this size.
  void present(int drawableWidth, int drawableHeight);

  // The last frame, RGBA8 with the top row first, alpha opaque.
  std::vector<uint8_t> readPixels() const;
  bool writePng(const std::string& path) const;

 private:
  GpuCache cache_;
  RenderTargets targets_;
  SceneRenderer scene_;
  UiRenderer ui_;
};

}  // namespace engine
