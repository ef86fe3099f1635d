// motostunt: the game. Headless for now (a demo run, or QA scripts); the
// desktop window comes with the renderer.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/headless_demo.h"
#include "platform/qa/command_line.h"
#include "platform/qa/runner.h"
#include "platform/scene_files/scene_files.h"

namespace {

bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace engine::qa;
  CommandLine line;
  std::string error;
  if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "motostunt: %s\n%s", error.c_str(), commandLineHelp("motostunt").c_str());
    return 2;
  }
  if (line.help) {
    std::printf("%s", commandLineHelp("motostunt").c_str());
    return 0;
  }
  if (line.render) std::printf("motostunt: --render: not available yet; running headless\n");

  const std::string content = line.contentDir.empty() ? std::string(MS_SOURCE_DIR) + "/content" : line.contentDir;
  SceneSource scenes = [content](engine::Engine& game, std::string& why) {
    return engine::installSceneFiles(game, content, why);
  };
  if (!line.qaFiles.empty()) return runScripts(line.qaFiles, runnerOptions(line, scenes));

  if (!line.headless && !line.render)
    std::printf(haveDisplay() ? "motostunt: the desktop face is not built yet; running the headless demo\n"
                              : "motostunt: no display; running the headless demo\n");
  motostunt::DemoOptions demo;
  demo.scenes = scenes;
  demo.dataDir = line.dataDir;
  demo.seed = line.seed.value_or(1);
  demo.offline = line.offline;
  return motostunt::runHeadlessDemo(demo);
}
