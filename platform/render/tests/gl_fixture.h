#pragma once
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/gl_window.h"

namespace engine::testing {

// One hidden window and GL context for the whole test binary, on SDL's offscreen
// driver unless the caller chose another. Where no GL can be made (a CI runner
// without EGL) the tests skip and say why.
struct SharedGl {
  GlWindow window;
  std::unique_ptr<FrameRenderer> renderer;
  std::string why;

  // Never torn down: closing the context at exit unloads Mesa's driver before the
  // leak checker can name the allocations it keeps for the process's life.
  static SharedGl& get() {
    static SharedGl* gl = new SharedGl;
    return *gl;
  }

 private:
  SharedGl() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlWindow::Options o;
    o.hidden = true;
    o.width = 320;
    o.height = 180;
    if (!window.open(o, why)) return;
    renderer = std::make_unique<FrameRenderer>();
    if (!renderer->init(why)) renderer.reset();
  }
};

#define MS_REQUIRE_GL()                                                                 \
  do {                                                                                  \
    if (!::engine::testing::SharedGl::get().renderer)                                   \
      GTEST_SKIP() << "no OpenGL 3.3 context here: " << ::engine::testing::SharedGl::get().why; \
  } while (0)

struct Rgb {
  int r, g, b;
};

// A pixel of a frame read back top row first.
inline Rgb pixelAt(const std::vector<uint8_t>& px, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

inline bool near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline int to8(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

// A test with an engine of its own, drawn on the shared context at kW x kH and
// read back. Fixtures that add to SetUp call this one first and stop if it skipped.
class GlFrameTest : public ::testing::Test {
 protected:
  static constexpr int kW = 320, kH = 180;

  void SetUp() override {
    MS_REQUIRE_GL();
    Log::setEcho(false);
  }

  std::vector<uint8_t> frame(const UiPointerState& pointer = {}) {
    SharedGl::get().renderer->render(engine, kW, kH, pointer);
    return SharedGl::get().renderer->readPixels();
  }
  static Rgb at(const std::vector<uint8_t>& px, int x, int y) { return pixelAt(px, kW, x, y); }
  static Rgb rgb(const Color& c) { return {to8(c.r), to8(c.g), to8(c.b)}; }

  Engine engine;
};

}  // namespace engine::testing
