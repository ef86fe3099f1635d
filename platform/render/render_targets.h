#pragma once
#include "platform/render/gl_api.h"

namespace engine {

// The offscreen images one frame is drawn into: two colour images that post
// passes ping-pong between, and one depth image the scene writes and fog reads.
// The finished frame is always in colour image A.
class RenderTargets {
 public:
  RenderTargets() = default;
  RenderTargets(const RenderTargets&) = delete;
  RenderTargets& operator=(const RenderTargets&) = delete;
  ~RenderTargets();

  // (Re)creates the images for this size; false when the framebuffer is incomplete.
  bool resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  GLuint color(int i) const { return color_[i]; }
  GLuint depth() const { return depth_; }
  // Colour i with the depth image, for drawing the scene.
  GLuint sceneFramebuffer(int i) const { return scene_[i]; }
  // Colour i alone, for passes and the UI.
  GLuint colorFramebuffer(int i) const { return post_[i]; }

 private:
  void release();

  int width_ = 0, height_ = 0;
  GLuint color_[2] = {0, 0};
  GLuint depth_ = 0;
  GLuint scene_[2] = {0, 0};
  GLuint post_[2] = {0, 0};
};

}  // namespace engine
