#pragma once
#include <string>

struct SDL_Window;

namespace engine {

// An SDL window with an OpenGL 3.3 core context whose functions are loaded.
// Under SDL's offscreen driver (no display) the same works through EGL.
class GlWindow {
 public:
  struct Options {
    std::string title = "Moto Stunt";
    int width = 1280;
    int height = 720;
    bool hidden = false;
    bool fullscreen = false;
  };

  GlWindow() = default;
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;
  ~GlWindow() { close(); }

  bool open(const Options& options, std::string& error);
  void close();

  SDL_Window* window() const { return window_; }
  void drawableSize(int& width, int& height) const;
  void windowSize(int& width, int& height) const;
  void swap();
  void setFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  // Tries vsync; false where the driver has none.
  bool setVsync(bool on);
  const std::string& renderer() const { return renderer_; }

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullscreen_ = false;
  std::string renderer_;
};

}  // namespace engine
