#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/qa/runner.h"

namespace motostunt {

struct DemoOptions {
  engine::qa::SceneSource scenes;
  std::string dataDir;  // "" means the user's data directory
  uint64_t seed = 1;
  bool offline = false;
  double seconds = 10;  // game time to run
};

// Runs the game without a window from the first scene of the build order for a
// few seconds, printing its progress. 0 on success, 1 when the game cannot start.
int runHeadlessDemo(const DemoOptions& options);

}  // namespace motostunt
