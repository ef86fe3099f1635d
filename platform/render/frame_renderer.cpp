#include "platform/render/frame_renderer.h"

#include <cstring>

#include "platform/gfx/texture.h"

namespace engine {

bool FrameRenderer::init(std::string& error) { return scene_.init(error) && ui_.init(error); }

void FrameRenderer::render(Engine& engine, int width, int height, const UiPointerState& pointer, bool adCloseHovered) {
  if (width <= 0 || height <= 0 || !targets_.resize(width, height)) return;
  scene_.render(engine, targets_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, targets_.colorFramebuffer(0));
  ui_.render(engine, width, height, pointer);
  ui_.drawAdOverlay(engine, width, height, adCloseHovered);
  ui_.drawNotice(width, height);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  cache_.collect();
}

void FrameRenderer::present(int drawableWidth, int drawableHeight) {
  if (!targets_.width()) return;
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, targets_.colorFramebuffer(0));
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl::BlitFramebuffer(0, 0, targets_.width(), targets_.height(), 0, 0, drawableWidth, drawableHeight,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> FrameRenderer::readPixels() const {
  const int w = targets_.width(), h = targets_.height();
  if (w <= 0 || h <= 0) return {};
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, targets_.colorFramebuffer(0));
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  std::vector<uint8_t> out(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  for (int y = 0; y < h; ++y) std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(h - 1 - y) * row], row);
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

bool FrameRenderer::writePng(const std::string& path) const {
  Texture image(targets_.width(), targets_.height());
  image.pixels() = readPixels();
  return !image.pixels().empty() && image.writePng(path);
}

}  // namespace engine
