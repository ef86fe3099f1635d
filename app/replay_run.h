#pragma once
#include <functional>
#include <string>

#include "platform/qa/runner.h"

namespace motostunt {

struct ReplayRunOptions {
  engine::qa::SceneSource scenes;
  std::string file;
  bool render = false;     // in a window with the HUD, at the game's pace
  bool benchmark = false;  // rendered as fast as it goes, frame rate printed
  int width = 1280, height = 720;
  float sceneScale = 0;  // of the 3D scene's resolution; 0 is automatic
  bool verbose = false;
};

// Plays a ride file on a scratch store and prints what it came to beside what
// was recorded. 0 when the replay is the recorded ride, 1 when it is not, 2 when
// the file is refused or the game cannot start.
int runReplay(const ReplayRunOptions& options);

// The QA runner's `replay`: plays FILE (or "last", the run's last ride) in the
// script's run. False with the reason.
bool replayInScript(engine::Engine& game, const std::string& file, const std::function<void(engine::Engine&)>& frame,
                    std::string& why);

}  // namespace motostunt
