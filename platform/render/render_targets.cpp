#include "platform/render/render_targets.h"

namespace engine {

RenderTargets::~RenderTargets() {
  if (gl::DeleteTextures) release();
}

void RenderTargets::release() {
  if (color_[0]) gl::DeleteTextures(2, color_);
  if (depth_) gl::DeleteTextures(1, &depth_);
  if (scene_[0]) gl::DeleteFramebuffers(2, scene_);
  if (post_[0]) gl::DeleteFramebuffers(2, post_);
  color_[0] = color_[1] = depth_ = scene_[0] = scene_[1] = post_[0] = post_[1] = 0;
  width_ = height_ = 0;
}

namespace {

void makeColorImage(GLuint texture, int width, int height) {
  gl::BindTexture(GL_TEXTURE_2D, texture);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

bool RenderTargets::resize(int width, int height) {
  if (width == width_ && height == height_ && color_[0]) return true;
  release();
  width_ = width;
  height_ = height;
  gl::GenTextures(2, color_);
  for (GLuint c : color_) makeColorImage(c, width, height);
  gl::GenTextures(1, &depth_);
  gl::BindTexture(GL_TEXTURE_2D, depth_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  gl::GenFramebuffers(2, scene_);
  gl::GenFramebuffers(2, post_);
  bool complete = true;
  for (int i = 0; i < 2; ++i) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, scene_[i]);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[i], 0);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    complete = complete && gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, post_[i]);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_[i], 0);
    complete = complete && gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

FrameTarget::~FrameTarget() {
  if (gl::DeleteTextures) release();
}

void FrameTarget::release() {
  if (color_) gl::DeleteTextures(1, &color_);
  if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
  color_ = framebuffer_ = 0;
  width_ = height_ = 0;
}

bool FrameTarget::resize(int width, int height) {
  if (width == width_ && height == height_ && color_) return true;
  release();
  width_ = width;
  height_ = height;
  gl::GenTextures(1, &color_);
  makeColorImage(color_, width, height);
  gl::GenFramebuffers(1, &framebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

}  // namespace engine
