/*
 * Owns a colour texture, a depth texture and the framebuffer that joins them. resize() frees the
 * old set and builds a new one, or returns at once when the size is unchanged. The GL context must
 * be current for both building and freeing.
 */
#include "platform/render/render_targets.h"

namespace engine {

RenderTargets::~RenderTargets() {
  // The entry point is null if GL was never loaded, and then there is nothing to free.
  if (gl::DeleteTextures) release();
}

void RenderTargets::release() {
  if (color_) gl::DeleteTextures(1, &color_);
  if (depth_) gl::DeleteTextures(1, &depth_);
  if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
  color_ = depth_ = framebuffer_ = 0;
  width_ = height_ = 0;
}

bool RenderTargets::resize(int width, int height) {
  if (width == width_ && height == height_ && color_) return true;
  release();
  width_ = width;
  height_ = height;
  gl::GenTextures(1, &color_);
  gl::BindTexture(GL_TEXTURE_2D, color_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // There is one mipmap level only, and GL's default minifying filter would need the rest. Linear
  // also smooths the image when it is scaled.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::GenTextures(1, &depth_);
  gl::BindTexture(GL_TEXTURE_2D, depth_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  gl::GenFramebuffers(1, &framebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves the default framebuffer bound, so a caller must bind its own target again.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return complete;
}

}  // namespace engine
