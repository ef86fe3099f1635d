#include "app/headless_demo.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace motostunt {
namespace {

// A player's first minute: pick the first mode and level, wait for the countdown,
// ride level 1 on the throttle and finish it. Checked as it goes, like a QA script.
constexpr const char* kDemo = R"(fresh
boot
frames 1
expect scene ModeSelection
click ?AcceptButton
expect pref ConsentSet == 1
click *:ModeSelection.ModeBtns[0]
click *:ModeSelection.PlayBtn
until scene LevelSelection max 2
frames 1
click ?Dirt
click *:levelManager.levelButton[0]
until scene 05_GamePlay max 14
frames 2
until field *:RayCast:RayCast RaceStarted == true max 10
hold throttle 7
until field *:gameManager:gameManager gameStatus == LevelComplete max 12
expect field *:RayCast:RayCast HealthCounter == 3
until active *:gameManager.Dialogs[1] true max 4
expect field *:gameManager:gameManager CoinsPicked > 5
expect pref Cash > 105
expect pref levels_0_1 == 1
)";

// Prints the scene on every change and a line a second while the demo plays.
struct Progress {
  std::string scene;
  int64_t lastSecond = -1;

  void frame(engine::Engine& game) {
    const double t = game.time().realTime;
    if (game.activeSceneName() != scene) {
      scene = game.activeSceneName();
      std::printf("[%5.1f s] scene %s\n", t, scene.c_str());
    } else if (static_cast<int64_t>(t) != lastSecond) {
      lastSecond = static_cast<int64_t>(t);
      std::printf("[%5.1f s] %s%s\n", t, scene.c_str(), describe(game).c_str());
    }
    std::fflush(stdout);
  }

  // What a watcher of the gameplay scene would want to know.
  static std::string describe(engine::Engine& game) {
    engine::GameObject* bike = game.findOneWithTag("Player");
    if (!bike || game.activeSceneName() != "05_GamePlay") return "";
    const engine::Vec3 p = bike->transform().position();
    char buf[96];
    std::snprintf(buf, sizeof buf, ", bike at (%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return buf;
  }
};

}  // namespace

int runHeadlessDemo(const DemoOptions& options) {
  engine::qa::Script script;
  std::vector<std::string> errors;
  if (!engine::qa::parseScript("demo", kDemo, script, errors)) {
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  Progress progress;
  engine::qa::RunnerOptions run;
  run.scenes = options.scenes;
  run.dataDir = options.dataDir;
  run.seed = options.seed;
  run.offline = options.offline;
  run.render.frame = [&progress](engine::Engine& game) { progress.frame(game); };
  const auto start = std::chrono::steady_clock::now();
  const engine::qa::ScriptOutcome outcome = engine::qa::runScript(script, run);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const bool finished = !outcome.error && outcome.failed == 0;
  std::printf("demo %s in %.2f s of real time\n", finished ? "done: level 1 ridden to the finish" : "stopped short",
              took);
  return finished ? 0 : 1;
}

}  // namespace motostunt
