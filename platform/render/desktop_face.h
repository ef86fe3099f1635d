#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/audio_output.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/input_feed.h"
#include "platform/render/program_cache.h"
#include "platform/render/render_scale.h"

namespace engine {

class Engine;

// The game as a player meets it: a window with the rendered frame, the sound
// device, and keyboard, mouse, touch and gamepads feeding the engine's input.
// One face serves every run (engine) shown in it, one after the other.
class DesktopFace {
 public:
  struct Options {
    GlWindow::Options window;
    bool audio = true;
    // A player's session: window events reach the game, the gamepad rumbles,
    // web pages open in the browser. Off for scripted runs, whose input is the script's.
    bool interactive = true;
    std::string screenshotDir = ".";  // where F12 writes
    // The 3D scene's share of the window's resolution; 0 is automatic (see
    // RenderScale), which adapts only while run() plays.
    float sceneScale = 0;
    // Where compiled shader programs are kept between starts; empty keeps none.
    std::string programCacheDir;
  };

  DesktopFace() = default;
  DesktopFace(const DesktopFace&) = delete;
  DesktopFace& operator=(const DesktopFace&) = delete;
  ~DesktopFace() { close(); }

  bool open(const Options& options, std::string& error);
  void close();

  // A new run is shown: its application services get the desktop's opener and
  // vibration motor, and the UI the window's size.
  void attach(Engine& engine);
  // Window events of this frame; false once the player closed the window.
  bool pollEvents(Engine& engine);
  // Draws the run's current state and shows it (writing an F12 screenshot if asked).
  void render(Engine& engine);
  void syncAudio(Engine& engine);
  // The last rendered frame as a PNG; false with the reason when nothing was
  // rendered yet or the file cannot be written.
  bool writeScreenshot(const std::string& path, std::string& error);
  // Sleeps out the rest of the frame at the game's target frame rate (60 when unset).
  void pace(const Engine& engine);

  // Steps the run by real frame time until the window closes or the game quits.
  void run(Engine& engine);

  GlWindow& window() { return window_; }
  float sceneScale() const { return scale_.value(); }

 private:
  void updateScreen(Engine& engine);
  std::string nextScreenshotPath() const;

  Options options_;
  GlWindow window_;
  std::unique_ptr<ProgramCache> programs_;  // the renderer's programs are built through it
  std::unique_ptr<FrameRenderer> renderer_;  // lives inside the window's context
  RenderScale scale_;
  InputFeed input_;
  AudioOutput audio_;
  bool audioOpen_ = false;
  bool gamepads_ = false;  // this face started the gamepad subsystem
  bool screenshotAsked_ = false;
  bool rendered_ = false;
  std::chrono::steady_clock::time_point frameStart_{};
};

// How the game binary plays in a window.
struct DesktopOptions {
  DesktopFace::Options face;
  // Starts a new run: installs its scenes and loads the first one; false with the reason.
  std::function<bool(Engine& engine, std::string& error)> boot;
};

// Opens the window, boots the game and plays until the window closes or the game
// quits. 0 on a clean end, 1 when the window or the game cannot start.
int runDesktop(const DesktopOptions& options);

}  // namespace engine
