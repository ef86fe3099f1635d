#pragma once
#include <cstdint>
#include <string>

#include "platform/qa/runner.h"

namespace motostunt {

struct DemoOptions {
  engine::qa::SceneSource scenes;
  std::string dataDir;  // "" plays on a fresh temporary store, leaving the player's own alone
  uint64_t seed = 1;
  bool offline = false;
};

// Plays the game without a window the way a player would: from the mode screen
// through the level screen into level 1, over the finish, printing its progress.
// 0 when the ride ends at the finish, 1 otherwise.
int runHeadlessDemo(const DemoOptions& options);

}  // namespace motostunt
