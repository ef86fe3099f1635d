/*
 * Ties the window, the frame renderer, the sound device and the input feed to one engine at a
 * time. open() brings up the window and what depends on its GL context, and attach() hooks the
 * face into an engine. run() then repeats a fixed turn of events, step, sound, drawing and pacing.
 * A caller that steps the engine itself can use attach() and render() alone. runDesktop() wraps it
 * all for one game, from boot to exit code.
 */
#include "platform/render/desktop_face.h"

#include <SDL2/SDL.h>

#include <ctime>
#include <filesystem>
#include <thread>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/physics/physics.h"
#include "platform/ui/pointer_router.h"

namespace engine {

namespace {
constexpr int kDefaultFrameRate = 60;
}  // namespace

bool DesktopFace::open(const Options& options, std::string& error) {
  close();
  options_ = options;
  if (!window_.open(options.window, error)) return false;
  // The cache is made current before the renderer's init, because GlProgram::build() looks for it
  // through ProgramCache::current().
  programs_ = std::make_unique<ProgramCache>(options.programCacheDir, window_.renderer());
  ProgramCache::use(programs_.get());
  renderer_ = std::make_unique<FrameRenderer>();
  if (!renderer_->init(error)) {
    close();
    return false;
  }
  // Our own pacing sets the frame rate; vsync only keeps a real screen from tearing.
  window_.setVsync(options.interactive);
  scale_ = RenderScale(options.sceneScale);
  renderer_->setSceneScale(scale_.value());
  Log::info("Desktop: " + window_.renderer());
  if (options.interactive) {
    gamepads_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!gamepads_) Log::warning(std::string("Desktop: no gamepad support: ") + SDL_GetError());
  }
  if (options.audio) audioOpen_ = audio_.open();
  frameStart_ = std::chrono::steady_clock::now();
  return true;
}

// Runs from open(), from the destructor and by hand, so it must bear being called twice. The
// renderer and the cache go before the window, while their GL context still exists.
void DesktopFace::close() {
  audio_.close();
  audioOpen_ = false;
  input_.closeGamepads();
  if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  gamepads_ = false;
  renderer_.reset();
  // Unset only if it is still this face's cache, so no pointer to a freed one stays behind.
  if (programs_ && ProgramCache::current() == programs_.get()) ProgramCache::use(nullptr);
  programs_.reset();
  window_.close();
  rendered_ = false;
}

void DesktopFace::attach(Engine& engine) {
  updateScreen(engine);
  // Presses that miss the UI reach the 3D object under the pointer, through the
  // camera on screen. The router's y runs up from the bottom; the camera's down from the top.
  PointerRouter& router = engine.service<PointerRouter>();
  router.setWorldPicker([&engine, &router](float sx, float sy) -> GameObject* {
    Camera* camera = Camera::current(engine);
    if (!camera) return nullptr;
    Vec3 origin, direction;
    // With a screen 720 high, a pointer at y 700 from the bottom becomes 20 from the top.
    camera->screenPointToRay(sx, router.screenHeight() - sy, router.screenWidth(), router.screenHeight(), origin,
                             direction);
    return engine.service<Physics>().pick(origin, direction, camera->farClipPlane);
  });
  if (!options_.interactive) return;
  Application& app = engine.service<Application>();
  app.setUrlOpener([](const std::string& url) { openWithSystem(url); });
  // The callback keeps a pointer to this face, so the face must outlive the engine's use of it.
  app.setVibrator([this] { input_.rumble(); });
}

void DesktopFace::updateScreen(Engine& engine) {
  int ww = 0, wh = 0, dw = 0, dh = 0;
  // The two sizes can differ on a high-density display: the window's is in screen units, the
  // drawable's in pixels. The UI works in pixels.
  window_.windowSize(ww, wh);
  window_.drawableSize(dw, dh);
  input_.setScreen(ww, wh, dw, dh);
  engine.service<PointerRouter>().setScreenSize(static_cast<float>(dw), static_cast<float>(dh));
}

bool DesktopFace::pollEvents(Engine& engine) {
  updateScreen(engine);
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Events are still drained in a scripted run, but none of them reaches the engine.
    if (!options_.interactive) continue;
    switch (input_.handle(e, engine)) {
      case InputFeed::Action::Quit: open = false; break;
      case InputFeed::Action::ToggleFullscreen: window_.setFullscreen(!window_.fullscreen()); break;
      case InputFeed::Action::Screenshot: screenshotAsked_ = true; break;
      case InputFeed::Action::None: break;
    }
  }
  if (options_.interactive) input_.update(engine);
  return open;
}

void DesktopFace::render(Engine& engine) {
  if (!renderer_) return;
  int dw = 0, dh = 0;
  window_.drawableSize(dw, dh);
  renderer_->renderToWindow(engine, dw, dh, input_.pointer(), input_.adCloseHovered());
  rendered_ = true;
  // Taken between drawing and the swap, because the back buffer's contents are undefined once it
  // is swapped.
  if (screenshotAsked_) {
    screenshotAsked_ = false;
    std::string error;
    const std::string path = nextScreenshotPath();
    if (writeScreenshot(path, error)) Log::info("Screenshot: " + path);
    else Log::warning("Screenshot: " + error);
  }
  window_.swap();
}

void DesktopFace::syncAudio(Engine& engine) {
  if (audioOpen_) audio_.sync(engine);
}

bool DesktopFace::writeScreenshot(const std::string& path, std::string& error) {
  if (!renderer_ || !rendered_) {
    error = "no frame has been rendered yet";
    return false;
  }
  if (!renderer_->writePng(path)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

std::string DesktopFace::nextScreenshotPath() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::filesystem::path dir = options_.screenshotDir.empty() ? "." : options_.screenshotDir;
  std::filesystem::path p = dir / ("motostunt-" + std::string(stamp) + ".png");
  // A second shot within the same second gets the suffix -2, the next one -3, so no existing file
  // is overwritten.
  for (int i = 2; std::filesystem::exists(p); ++i)
    p = dir / ("motostunt-" + std::string(stamp) + "-" + std::to_string(i) + ".png");
  return p.string();
}

void DesktopFace::pace(const Engine& engine) {
  const int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : kDefaultFrameRate;
  const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
  const auto due = frameStart_ + period;
  // Read before the sleep, so after a wait the next frame counts from the due time and not from
  // the late wake-up; small oversleeps do not add up.
  const auto now = std::chrono::steady_clock::now();
  if (now < due) std::this_thread::sleep_until(due);
  // A frame that ran long starts the next one from now rather than rushing to catch up.
  frameStart_ = now > due ? now : due;
}

void DesktopFace::run(Engine& engine) {
  attach(engine);
  auto last = std::chrono::steady_clock::now();
  frameStart_ = last;
  while (pollEvents(engine)) {
    const auto now = std::chrono::steady_clock::now();
    const double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    engine.step(dt);
    // A game that quits during its step is neither heard nor drawn again.
    if (engine.quitRequested()) break;
    syncAudio(engine);
    // Only drawing and the swap are timed, not the step or the sleep. The budget they are held
    // against is 1/fps, about 16.7 ms at 60.
    const auto drawn = std::chrono::steady_clock::now();
    render(engine);
    const int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : kDefaultFrameRate;
    scale_.frameTook(std::chrono::duration<double>(std::chrono::steady_clock::now() - drawn).count(), 1.0 / fps);
    renderer_->setSceneScale(scale_.value());
    pace(engine);
  }
}

int runDesktop(const DesktopOptions& options) {
  DesktopFace face;
  std::string error;
  if (!face.open(options.face, error)) {
    Log::error("Desktop: cannot open the window: " + error);
    return 1;
  }
  int result = 0;
  {
    // The engine is destroyed at the end of this block, before the face closes, so its callbacks
    // into the face go first.
    Engine game;
    if (!options.boot || !options.boot(game, error)) {
      Log::error("Desktop: cannot start the game: " + (error.empty() ? std::string("nothing to boot") : error));
      result = 1;
    } else {
      face.run(game);
    }
  }
  face.close();
  return result;
}

}  // namespace engine
