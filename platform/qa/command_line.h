#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/qa/runner.h"

namespace engine::qa {

// The game's command line, shared by the game and test builds of the runner.
struct CommandLine {
  std::vector<std::string> qaFiles;  // --qa FILE...
  std::string dataDir;               // --data-dir DIR
  std::string contentDir;            // --content DIR: scenes from another folder (tests, content work)
  std::string replayFile;            // --replay FILE: play a recorded ride
  std::string benchmarkFile;         // --benchmark FILE: play it rendered as fast as it goes
  std::optional<uint64_t> seed;      // --seed N
  int width = 1280, height = 720;    // --size WxH: of the window
  float sceneScale = 0;              // --scene-scale S: of the 3D scene's resolution; 0 is automatic
  bool offline = false;              // --offline
  bool headless = false;             // --headless
  bool render = false;               // --render
  bool verbose = false;              // --verbose: the game's log between the results
  bool help = false;                 // --help
};

// False with the reason for an unknown flag or a missing or bad value.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);
std::string commandLineHelp(const std::string& program);

// What the command line asks of the QA runner, with the scenes of this build.
RunnerOptions runnerOptions(const CommandLine& line, SceneSource scenes);

}  // namespace engine::qa
