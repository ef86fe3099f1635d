#pragma once
#include "platform/render/gl_api.h"

namespace engine {

// The offscreen images the 3D scene is drawn into, at the scene's resolution: two
// colour images that post passes ping-pong between, and one depth image the scene
// writes and fog reads.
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

// One colour image at the window's size: the scene's last pass scales into it, the
// UI is drawn over it, and it is what the window shows and screenshots read.
class FrameTarget {
 public:
  FrameTarget() = default;
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;
  ~FrameTarget();

  bool resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  GLuint framebuffer() const { return framebuffer_; }

 private:
  void release();

  int width_ = 0, height_ = 0;
  GLuint color_ = 0;
  GLuint framebuffer_ = 0;
};

}  // namespace engine
