// motostunt: the game. In a window where there is a display, headless (a demo
// run, or QA scripts) where there is none or when asked.
#include <cstdio>
#include <string>
#include <vector>

#include "app/content_dir.h"
#include "app/game_session.h"
#include "app/headless_demo.h"
#include "platform/ads_sdk/ads_sdk.h"
#include "app/replay_run.h"
#include "platform/qa/command_line.h"
#include "platform/qa/runner.h"
#include "platform/render/desktop_face.h"
#include "platform/scene_files/scene_files.h"

namespace {

// QA scripts shown by the desktop face: in a window, or on SDL's offscreen driver
// where there is no display, so `screenshot` works in CI too.
int runRenderedScripts(const std::vector<std::string>& files, engine::qa::RunnerOptions options,
                       const engine::qa::CommandLine& line) {
  // Declared ahead of the runs because the callbacks below hold it by reference; it has to live
  // until runScripts returns.
  engine::DesktopFace face;
  std::string error;
  if (!face.open(motostunt::unattendedFace(line.width, line.height, line.sceneScale), error)) {
    // A missing window does not fail the run: the render callbacks are still unset here, so the
    // same scripts go on without a picture, and the exit status is theirs.
    std::printf("motostunt: --render: no window (%s); running headless\n", error.c_str());
    return engine::qa::runScripts(files, options);
  }
  options.render.attach = [&face](engine::Engine& game) { face.attach(game); };
  options.render.frame = [&face](engine::Engine& game) {
    face.pollEvents(game);
    face.render(game);
  };
  options.render.screenshot = [&face](engine::Engine& game, const std::string& file, std::string& why) {
    // Draws once more before writing, so the picture shows the game as it is at the command and
    // not as the last frame left it.
    face.render(game);
    return face.writeScreenshot(file, why);
  };
  return engine::qa::runScripts(files, options);
}

constexpr double kInterstitialCapSeconds = 60;

}  // namespace

int main(int argc, char** argv) {
  using namespace engine::qa;
  CommandLine line;
  std::string error;
  if (!parseCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error)) {
    std::fprintf(stderr, "motostunt: %s\n%s", error.c_str(), commandLineHelp("motostunt").c_str());
    // Status 2 marks a start that never got as far as a run, here and for missing content below,
    // apart from the 1 of a demo that stopped short.
    return 2;
  }
  if (line.help) {
    std::printf("%s", commandLineHelp("motostunt").c_str());
    return 0;
  }

  // A directory named on the command line is taken as it is; only an empty one starts the search
  // around the executable.
  std::string content = line.contentDir;
  if (content.empty()) {
    std::string tried;
    content = motostunt::findContentDir(motostunt::currentExecutable(), tried);
    if (content.empty()) {
      std::fprintf(stderr, "motostunt: cannot find the game's content (looked in %s); name it with --content DIR\n",
                   tried.empty() ? "no place: the executable's path is unknown" : tried.c_str());
      return 2;
    }
  }
  // Captures the path by value, so copies of this closure stay valid wherever they are kept.
  // Nothing is installed until a run calls it with its engine.
  SceneSource scenes = [content](engine::Engine& game, std::string& why) {
    return engine::installSceneFiles(game, content, why);
  };
  // The modes are tried in a fixed order: a replay or benchmark wins over QA scripts, and both win
  // over play and the demo.
  if (!line.replayFile.empty() || !line.benchmarkFile.empty()) {
    motostunt::ReplayRunOptions replay;
    replay.scenes = scenes;
    // With both files given, the benchmark's is the one played.
    replay.file = line.benchmarkFile.empty() ? line.replayFile : line.benchmarkFile;
    replay.render = line.render;
    replay.benchmark = !line.benchmarkFile.empty();
    replay.width = line.width;
    replay.height = line.height;
    replay.sceneScale = line.sceneScale;
    replay.verbose = line.verbose;
    return motostunt::runReplay(replay);
  }
  if (!line.qaFiles.empty()) {
    RunnerOptions options = runnerOptions(line, scenes);
    // Hands the runner this game's own way to play a ride from inside a script.
    options.replay = motostunt::replayInScript;
    return line.render ? runRenderedScripts(line.qaFiles, options, line)
                       : runScripts(line.qaFiles, options);
  }

  // Without a seed on the command line each start uses 1, so the random numbers begin alike from
  // run to run. The desktop's boot callback refers to this object, which therefore has to outlive
  // runDesktop.
  const motostunt::BootOptions boot{scenes, line.seed.value_or(1), line.offline};
  if (!line.headless && motostunt::haveDisplay()) {
    // Made before the desktop starts, so that preferences and log are in place at boot, and kept
    // to the end of the block so that the flush after play still has its store.
    motostunt::PlayerData data(line.dataDir);
    engine::DesktopOptions desktop;
    desktop.face.screenshotDir = data.dir();
    desktop.face.window.width = line.width;
    desktop.face.window.height = line.height;
    desktop.face.sceneScale = line.sceneScale;
    desktop.face.programCacheDir = engine::ProgramCache::defaultDir();
    desktop.boot = [&boot](engine::Engine& game, std::string& why) { return motostunt::bootGame(game, boot, why); };
    // A player gets at most one interstitial a minute, whichever network serves it.
    auto& ads = engine::ads::AdsConfig::global();
    for (auto format : {engine::ads::Format::Interstitial, engine::ads::Format::Network2Interstitial})
      ads.setFrequencyCap(format, kInterstitialCapSeconds);
    const int status = engine::runDesktop(desktop);
    // The player closed the game with progress that never reached the disk: not a success.
    if (!data.flush()) {
      std::fprintf(stderr, "motostunt: some progress could not be saved (see %s/motostunt.log)\n", data.dir().c_str());
      // Keeps a failure the desktop already reported and only turns a success into one: status 0
      // becomes 1, while 3 stays 3.
      return status != 0 ? status : 1;
    }
    return status;
  }

  // Said only when the demo is a fallback; someone who asked for headless gets no notice.
  if (!line.headless) std::printf("motostunt: no display; running the headless demo\n");
  motostunt::DemoOptions demo;
  demo.scenes = scenes;
  demo.dataDir = line.dataDir;
  demo.seed = boot.seed;
  demo.offline = boot.offline;
  return motostunt::runHeadlessDemo(demo);
}
