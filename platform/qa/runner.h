#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/qa/script.h"

namespace engine {
class Engine;
}

namespace engine::qa {

// Gives a new run its scenes: installs the scene builder and the build order.
using SceneSource = std::function<bool(Engine& engine, std::string& error)>;

// A face that shows a run as it goes (`--render`); without one the run is headless.
struct RenderHooks {
  std::function<void(Engine&)> attach;  // a new run was launched (boot, restart)
  std::function<void(Engine&)> frame;   // the run stepped one frame
  // Writes the run's current frame as a PNG; false with the reason.
  std::function<bool(Engine&, const std::string& file, std::string& error)> screenshot;
};

struct RunnerOptions {
  SceneSource scenes;
  // Where the preference store lives; "" gives each script a new temporary
  // directory, removed when the script ends.
  std::string dataDir;
  uint64_t seed = 1;
  bool offline = false;  // the reachability a script sees until it says `online`
  bool echoLog = false;  // the game's log on stdout, between the results
  std::ostream* out = nullptr;  // results; null means stdout
  RenderHooks render;
  // Plays a recorded ride in the run (`replay`): FILE, or "last" for the run's last
  // ride; `frame` runs after each of its frames. False with the reason.
  std::function<bool(Engine&, const std::string& file, const std::function<void(Engine&)>& frame, std::string& why)>
      replay;
};

struct ScriptOutcome {
  int passed = 0;
  int failed = 0;
  bool error = false;  // a script error stopped it (or it did not parse)
};

// Runs a parsed script from a fresh process-like start: a store in the data
// directory, the random numbers at the seed, no run until `boot`.
ScriptOutcome runScript(const Script& script, const RunnerOptions& options);
// Reads, parses and runs one file; parse errors are printed and nothing runs.
ScriptOutcome runScriptFile(const std::string& file, const RunnerOptions& options);

// Runs every file in turn and prints "N passed, N failed". Returns 2 when any
// script had an error, else 1 when any expectation failed, else 0.
int runScripts(const std::vector<std::string>& files, const RunnerOptions& options);

}  // namespace engine::qa
