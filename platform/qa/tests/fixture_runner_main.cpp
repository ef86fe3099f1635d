// The runner with the fixture scenes in place of the game's, for the runner's
// own script tests.
#include <iostream>

#include "platform/qa/command_line.h"
#include "platform/qa/tests/fixture.h"

int main(int argc, char** argv) {
  using namespace engine::qa;
  CommandLine line;
  std::string error;
  if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error) || line.qaFiles.empty()) {
    std::cerr << (error.empty() ? "usage: qa_fixture_runner --qa FILE.qa..." : error) << "\n";
    return 2;
  }
  return runScripts(line.qaFiles, runnerOptions(line, fixture::installScenes));
}
