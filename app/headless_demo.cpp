#include "app/headless_demo.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "level_play/game_manager.h"
#include "platform/core/engine.h"
#include "rider_track/ray_cast.h"

namespace motostunt {
namespace {

// A player's first minute: through the splash and the menu's first-run panels,
// pick the first mode and level, wait for the countdown, ride level 1 on the
// throttle and finish it. Checked as it goes, like a QA script.
constexpr const char* kDemo = R"(fresh
pref Demo 1
boot
frames 1
expect scene Splash
click *:AdsConsent.panel/Box/AcceptButton
expect pref ConsentSet == 1
until scene 02_MainMenu max 4
frames 1
click *:MainMenuController.PrivacyPanel/Box/AcceptButton
frames 1
click *:Experience.panel/Box/AgreeButton
click ?PlayButton
until scene ModeSelection max 2
frames 1
click *:ModeSelection.ModeBtns[0]
click *:ModeSelection.PlayBtn
until scene VehicleSelection max 2
frames 1
click *:VehicleSelection.selectButton
until scene LevelSelection max 8
frames 1
click ?Dirt
click *:levelManager.levelButton[0]
click *:levelManager.NextBtn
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

// Tells what happens, once each: every scene with the game time it took to reach,
// then the countdown, the ride and the finish. Stamps are game time (the fixed
// frame clock), not the wall clock.
struct Progress {
  std::string scene;
  double sceneSince = 0;
  double lastGameTime = 0;
  bool countdown = false, riding = false, finish = false;

  void frame(engine::Engine& game) {
    const double t = lastGameTime = game.time().realTime;
    if (game.activeSceneName() != scene) {
      say(t, "scene " + game.activeSceneName() +
                 (scene.empty() ? "" : ", loaded after " + seconds(t - sceneSince) + " in " + scene));
      scene = game.activeSceneName();
      sceneSince = t;
    }
    if (scene != "05_GamePlay") return;
    const gameManager* manager = gameManager::instance.get();
    const RayCast* rider = RayCast::instance.get();
    if (!countdown && manager && manager->gameStatus == GameStatus::GamePlaying && rider && !rider->RaceStarted) {
      countdown = true;
      say(t, "countdown");
    }
    if (!riding && rider && rider->RaceStarted) {
      riding = true;
      say(t, "riding: throttle held");
    }
    if (!finish && manager && manager->gameStatus == GameStatus::LevelComplete) {
      finish = true;
      say(t, "finish");
    }
  }

  static std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
  }

  static void say(double t, const std::string& what) {
    std::printf("[game time %5.1f s] %s\n", t, what.c_str());
    std::fflush(stdout);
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
  const double gameTime = progress.lastGameTime;
  std::printf("demo %s: %.1f s of game time in %.2f s of wall-clock time\n",
              finished ? "done, level 1 ridden to the finish" : "stopped short", gameTime, took);
  return finished ? 0 : 1;
}

}  // namespace motostunt
