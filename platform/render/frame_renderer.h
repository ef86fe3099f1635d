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
// and the full-screen ad over both, into the window's framebuffer or an offscreen
// image, and read back from there (screenshots, tests). The scene may be drawn at
// a share of the frame's resolution and scaled up; the UI always gets all of it.
// At full resolution the scene goes straight into the frame: no pass at all.
class FrameRenderer {
 public:
  FrameRenderer() : scene_(cache_), ui_(cache_) {}

  // Needs the GL functions loaded; false with the reason.
  bool init(std::string& error);
  // Into an offscreen image of this size.
  void render(Engine& engine, int width, int height, const UiPointerState& pointer = {}, bool adCloseHovered = false);
  // Straight into the window's framebuffer (with a depth buffer), of its drawable
  // size: no copy before the swap, which on a software renderer costs as much as
  // a full-screen pass.
  void renderToWindow(Engine& engine, int width, int height, const UiPointerState& pointer = {},
                      bool adCloseHovered = false);
  // The scene's share of the frame's width and height, (0, 1].
  void setSceneScale(float scale);
  float sceneScale() const { return sceneScale_; }

  // The last frame (of the window: before its swap), RGBA8 with the top row first,
  // alpha opaque.
  std::vector<uint8_t> readPixels() const;
  bool writePng(const std::string& path) const;

 private:
  void draw(Engine& engine, GLuint output, int width, int height, const UiPointerState& pointer,
            bool adCloseHovered);

  GpuCache cache_;
  RenderTargets scaled_;  // the scene at its share
  RenderTargets frame_;   // the offscreen frame
  float sceneScale_ = 1;
  GLuint shown_ = 0;  // the framebuffer the last frame went to
  int shownWidth_ = 0, shownHeight_ = 0;
  SceneRenderer scene_;
  UiRenderer ui_;
};

}  // namespace engine
