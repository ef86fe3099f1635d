#pragma once
// What every way of playing does around a run: the player's data directory with
// its log file and preference store, and the start of a new run.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/qa/runner.h"
#include "platform/render/desktop_face.h"

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace motostunt {

// The log file and preference store in the data directory ("" is the user's),
// in use from construction until destruction.
class PlayerData {
 public:
  explicit PlayerData(const std::string& dataDir);
  ~PlayerData();
  PlayerData(const PlayerData&) = delete;
  PlayerData& operator=(const PlayerData&) = delete;
  const std::string& dir() const { return dir_; }
  // Saves what could not be saved during play; false when some progress stays unsaved.
  bool flush();

 private:
  std::string dir_;
  std::unique_ptr<engine::PrefStore> store_;
};

struct BootOptions {
  engine::qa::SceneSource scenes;
  uint64_t seed = 1;
  bool offline = false;
};

// Seeds the random numbers, sets the network the player asked for, installs the
// scenes and loads the first one of the build order. False with the reason.
bool bootGame(engine::Engine& game, const BootOptions& options, std::string& error);

// An X11 or Wayland display to open a window on.
bool haveDisplay();

// The desktop face of a run no player drives (QA scripts, replays): the run's own
// input, no sound, and SDL's offscreen driver where there is no display.
engine::DesktopFace::Options unattendedFace(int width, int height, float sceneScale);

}  // namespace motostunt
