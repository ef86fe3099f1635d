#pragma once
#include "platform/render/gl_api.h"

namespace engine {

// A colour image with a depth image, as one framebuffer: the 3D scene drawn at a
// lower resolution than the window's, or a whole frame drawn offscreen.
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

  GLuint color() const { return color_; }
  GLuint framebuffer() const { return framebuffer_; }

 private:
  void release();

  int width_ = 0, height_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  GLuint framebuffer_ = 0;
};

}  // namespace engine
