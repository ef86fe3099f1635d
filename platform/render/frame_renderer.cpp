/*
 * Draws the scene, then the UI, the ad and the notice into one output framebuffer, and remembers
 * which one and its size. readPixels() and writePng() work from that record, so they need a frame
 * drawn first.
 */
#include "platform/render/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/texture.h"

namespace engine {

bool FrameRenderer::init(std::string& error) { return scene_.init(error) && ui_.init(error); }

void FrameRenderer::setSceneScale(float scale) { sceneScale_ = std::clamp(scale, 0.1f, 1.0f); }

void FrameRenderer::render(Engine& engine, int width, int height, const UiPointerState& pointer, bool adCloseHovered) {
  if (width <= 0 || height <= 0 || !frame_.resize(width, height)) return;
  draw(engine, frame_.framebuffer(), width, height, pointer, adCloseHovered);
}

void FrameRenderer::renderToWindow(Engine& engine, int width, int height, const UiPointerState& pointer,
                                   bool adCloseHovered) {
  if (width <= 0 || height <= 0) return;
  draw(engine, 0, width, height, pointer, adCloseHovered);
}

void FrameRenderer::draw(Engine& engine, GLuint output, int width, int height, const UiPointerState& pointer,
                         bool adCloseHovered) {
  // At scale 0.5 a 1280 x 720 frame has a 640 x 360 scene. A 3 pixel side at 0.1 rounds to 0 and
  // is raised to 1.
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * sceneScale_)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * sceneScale_)));
  if (sceneWidth == width && sceneHeight == height) {
    scene_.render(engine, output, width, height);
  } else {
    if (!scaled_.resize(sceneWidth, sceneHeight)) return;
    scene_.render(engine, scaled_.framebuffer(), sceneWidth, sceneHeight);
    scene_.scaleInto(scaled_.color(), output, width, height);
  }
  // The UI calls are given no target, so the output is bound for them here.
  gl::BindFramebuffer(GL_FRAMEBUFFER, output);
  ui_.render(engine, width, height, pointer);
  ui_.drawAdOverlay(engine, width, height, adCloseHovered);
  ui_.drawNotice(width, height);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  cache_.collect();
  // Recorded only once the frame is complete; the early return above leaves the previous record
  // standing.
  shown_ = output;
  shownWidth_ = width;
  shownHeight_ = height;
}

std::vector<uint8_t> FrameRenderer::readPixels() const {
  const int w = shownWidth_, h = shownHeight_;
  if (w <= 0 || h <= 0) return {};
  std::vector<uint8_t> bottomUp(static_cast<size_t>(w) * h * 4);
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, shown_);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  std::vector<uint8_t> out(bottomUp.size());
  const size_t row = static_cast<size_t>(w) * 4;
  // GL returns the bottom row first, so with 720 rows, output row 0 is copied from row 719.
  for (int y = 0; y < h; ++y) std::memcpy(&out[static_cast<size_t>(y) * row], &bottomUp[static_cast<size_t>(h - 1 - y) * row], row);
  for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

bool FrameRenderer::writePng(const std::string& path) const {
  Texture image(shownWidth_, shownHeight_);
  image.pixels() = readPixels();
  // With no frame drawn the pixels are empty, and nothing is written.
  return !image.pixels().empty() && image.writePng(path);
}

}  // namespace engine
