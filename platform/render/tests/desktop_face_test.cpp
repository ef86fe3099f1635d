/*
 * Checks the desktop face end to end on a hidden window: frame pacing, service order, window
 * events, screenshots and the runDesktop entry point. Tests of face.run put a FrameProbe in an
 * engine and steer from inside by frame number, since the call returns only when the run is over.
 * The runDesktop tests leave the fixture's face closed, pass its options on, and judge by the exit
 * code and the log.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/ads_sdk/ads_sdk.h"
#include "platform/app/application.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/texture.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/desktop_face.h"
#include "platform/ui/pointer_router.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Runs a callback with the frame number on every frame step.
struct FrameProbe : Component {
  std::function<void(int)> onFrame;
  int frames = 0;
  // The count goes up before the callback, so the first frame reports 1 and a quit requested at n
  // == 6 leaves frames at 6.
  void update() override {
    ++frames;
    if (onFrame) onFrame(frames);
  }
};

// SDL copies the event into its queue, so the local may go. Nothing reacts until the queue is next
// polled, which puts the effect of a push made in a probe after that frame's update. The key stays
// 0 for events that have none, such as SDL_QUIT.
void push(Uint32 type, SDL_Keycode key = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // The last argument 0 keeps a driver the caller has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The process id keeps test binaries running side by side out of each other's screenshots.
    dir = fs::temp_directory_path() / ("motostunt-face-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    options.window.hidden = true;
    options.audio = false;
    options.screenshotDir = dir.string();
  }
  void TearDown() override {
    // With an error code remove_all reports failure instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A face on a camera-only scene; skips where no GL context can be made.
  bool openFace() {
    std::string error;
    if (face.open(options, error)) return true;
    why = error;
    return false;
  }
  FrameProbe* probe(Engine& e) {
    e.createObject("Camera")->addComponent<Camera>();
    return e.createObject("Probe")->addComponent<FrameProbe>();
  }

  fs::path dir;
  DesktopFace::Options options;
  DesktopFace face;
  std::string why;
};

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave the helper and the test would run on.
#define MS_OPEN_FACE() \
  if (!openFace()) GTEST_SKIP() << "no OpenGL 3.3 window here: " << why

TEST_F(Desktop, RunsAtTheTargetFrameRateUntilTheGameQuits) {
  MS_OPEN_FACE();
  Engine e;
  e.time().targetFrameRate = 20;
  FrameProbe* p = probe(e);
  p->onFrame = [&](int n) {
    if (n == 6) e.requestQuit();
  };
  const auto start = std::chrono::steady_clock::now();
  face.run(e);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(p->frames, 6);
  // Six frames have five gaps of 1/20 s between them, 0.25 s; the 0.02 allows for timer slack, so
  // 0.23 s passes.
  EXPECT_GE(took, 5.0 / 20 - 0.02) << "six frames at 20 a second take five periods at least";
  EXPECT_GT(e.time().realTime, 0.2) << "the engine steps by real frame time";
}

// The services a scene asks for, in the order a headless run first meets them.
void AskForServices(Engine& e) {
  e.service<Application>();
  e.service<ads::AdsSdk>();
  e.service<Audio>();
  e.service<Physics>();
  e.service<Input>();
  e.service<PointerRouter>();
}

std::vector<ServiceOrder> SteppingOrder(const Engine& e) {
  std::vector<ServiceOrder> out;
  for (const Service* s : e.servicesInOrder()) out.push_back(s->order());
  return out;
}

TEST_F(Desktop, AHeadlessAndARenderedRunStepTheirServicesInTheSameOrder) {
  MS_OPEN_FACE();
  Engine headless;
  AskForServices(headless);
  headless.step(1.0 / 60);
  Engine rendered;
  probe(rendered);
  face.attach(rendered);  // the face asks for its own services first
  AskForServices(rendered);
  face.pollEvents(rendered);
  rendered.step(1.0 / 60);
  face.render(rendered);
  const std::vector<ServiceOrder> order = SteppingOrder(headless);
  EXPECT_EQ(SteppingOrder(rendered), order);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // Position of a service in the stepping order, so that a smaller number means an earlier step.
  const auto at = [&](ServiceOrder o) { return std::find(order.begin(), order.end(), o) - order.begin(); };
  EXPECT_LT(at(ServiceOrder::Input), at(ServiceOrder::PointerRouter));
  EXPECT_LT(at(ServiceOrder::PointerRouter), at(ServiceOrder::AdsSdk));
}

TEST_F(Desktop, ClosingTheWindowEndsTheRun) {
  MS_OPEN_FACE();
  Engine e;
  FrameProbe* p = probe(e);
  p->onFrame = [](int n) {
    if (n == 3) push(SDL_QUIT);
  };
  face.run(e);
  // The quit is pushed during frame 3 and no fourth frame follows. The engine's own quit flag
  // stays false: the window ends the loop without the game having asked.
  EXPECT_EQ(p->frames, 3);
  EXPECT_FALSE(e.quitRequested());
}

TEST_F(Desktop, F12WritesTheShownFrameAndF11GoesFullScreen) {
  MS_OPEN_FACE();
  Engine e;
  FrameProbe* p = probe(e);
  // The keys go in at frames 2 and 3 and the quit waits until 5, which leaves the loop frames in
  // which to poll and act on them.
  p->onFrame = [&](int n) {
    if (n == 2) push(SDL_KEYDOWN, SDLK_F12);
    if (n == 3) push(SDL_KEYDOWN, SDLK_F11);
    if (n == 5) e.requestQuit();
  };
  face.run(e);
  std::vector<fs::path> shots;
  for (const auto& f : fs::directory_iterator(dir))
    if (f.path().filename().string().rfind("motostunt-", 0) == 0) shots.push_back(f.path());
  // Fatal, because shots[0] is read below.
  ASSERT_EQ(shots.size(), 1u);
  std::string error;
  auto png = Texture::loadPng(shots[0].string(), error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width(), 1280);
  EXPECT_EQ(png->height(), 720);
  EXPECT_GE(Log::count("Screenshot: " + shots[0].string()), 1);
  EXPECT_TRUE(face.window().fullscreen());
}

TEST_F(Desktop, TheGamesVibrationAndWebPagesGoToTheDesktop) {
  MS_OPEN_FACE();
  Engine e;
  face.attach(e);
  Application& app = e.service<Application>();
  app.vibrate();  // no gamepad: recorded, nothing else
  EXPECT_EQ(app.vibrationCount(), 1);
  EXPECT_FALSE(app.openUrl("file:///etc/passwd"));
  EXPECT_TRUE(app.openedUrls().empty());
}

TEST_F(Desktop, AGameThatCannotBootEndsWithAnError) {
  DesktopOptions d;
  d.face = options;
  d.boot = [](Engine&, std::string& error) {
    error = "no scenes here";
    return false;
  };
  // Counting from this line on keeps messages of earlier tests out of the result.
  const size_t from = Log::lineCount();
  const int rc = runDesktop(d);
  // A window that cannot open shows up in the log, so this comes before the exit code is judged;
  // otherwise a machine without GL would fail the test instead of skipping it.
  if (Log::count("cannot open the window", from) > 0) GTEST_SKIP() << "no OpenGL 3.3 window here";
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(Log::count("cannot start the game: no scenes here", from), 1);
}

TEST_F(Desktop, WithoutASoundCardTheGamePlaysSilently) {
  setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
  DesktopOptions d;
  d.face = options;
  d.face.audio = true;
  // Kept outside the probe, since the probe lives in the engine that runDesktop supplies and the
  // count is read after that call has returned.
  int frames = 0;
  d.boot = [&](Engine& e, std::string&) {
    FrameProbe* p = probe(e);
    p->onFrame = [&e, &frames](int n) {
      frames = n;
      if (n == 4) e.requestQuit();
    };
    return true;
  };
  const size_t from = Log::lineCount();
  const int rc = runDesktop(d);
  if (Log::count("cannot open the window", from) > 0) GTEST_SKIP() << "no OpenGL 3.3 window here";
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(Log::count("the game runs silently", from), 1);
}

}  // namespace
}  // namespace engine
