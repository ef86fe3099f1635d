#include "platform/render/gl_window.h"

#include <SDL2/SDL.h>

#include "platform/render/gl_api.h"

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds check for leaks at exit. On X11, SDL keeps its session-bus
// connection (screen saver, input methods) for the life of the process, and the
// leak checker then reports libdbus's buffers, which are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace engine {

bool GlWindow::open(const Options& options, std::string& error) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  // One extra hold on the GL library for the process, so closing the last window
  // does not unload the driver (see close()).
  static const bool kLibraryHeld [[maybe_unused]] = SDL_GL_LoadLibrary(nullptr) == 0;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                             options.height, flags);
  if (!window_) {
    error = std::string("SDL window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    close();
    return false;
  }
  if (!gl::load([](const char* name) { return SDL_GL_GetProcAddress(name); }, error)) {
    close();
    return false;
  }
  fullscreen_ = options.fullscreen;
  const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  const auto* name = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  renderer_ = std::string(name ? name : "?") + ", OpenGL " + (version ? version : "?") + ", SDL video driver " +
              (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?");
  return true;
}

void GlWindow::close() {
  if (context_) {
    gl::unload();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  context_ = nullptr;
  // The video subsystem and the GL library stay up until the process ends:
  // unloading Mesa's driver turns its process-long allocations into what the leak
  // checker reports as lost.
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void GlWindow::drawableSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GlWindow::windowSize(int& width, int& height) const {
  width = height = 0;
  if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void GlWindow::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void GlWindow::setFullscreen(bool on) {
  if (!window_ || on == fullscreen_) return;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

bool GlWindow::setVsync(bool on) { return window_ && SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

}  // namespace engine
