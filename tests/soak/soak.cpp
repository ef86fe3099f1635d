// Rides one level over and over in one process, as a long session would, and
// reports the memory in use as it goes:
//   soak RIDES [WARMUP] [LIMIT_KB]
// Each ride reloads the gameplay scene (as Next and Retry do), rides it to the finish
// on a steady rider and lets the completion write its progress to a store on disk.
// Exits 1 when the resident memory grew by more than LIMIT_KB (1024) after WARMUP rides.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "level_play/game_manager.h"
#include "level_play/level_builder.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_files/scene_files.h"
#include "rider_track/ray_cast.h"
#include "tests/steady_rider.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kMode = 0;
constexpr int kLevelNumber = 6;  // a plain level: no ride script needed

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The steady rider from the gameplay scene's start; true at the finish.
bool ride(engine::Engine& game) {
  if (!game.loadSceneNow("05_GamePlay")) return false;
  // The scene switches its real content on in its first frame; it starts in the next.
  game.step(kFrame);
  game.step(kFrame);
  gameManager* gm = gameManager::instance.get();
  LevelBuilder* builder = nullptr;
  for (LevelBuilder* b : game.findObjectsOfType<LevelBuilder>())
    if (b->Mode == kMode) builder = b;
  if (!gm || !builder || !RayCast::instance) return false;
  SteadyRider rider(game, builder->Layout(kLevelNumber - 1));
  for (int frame = 0; frame < 60 * 120 && gm->gameStatus != GameStatus::LevelComplete; ++frame) {
    rider.steer();
    game.step(kFrame);
  }
  rider.letGo();
  // The completion sequence pays, unlocks and takes its last-good copy.
  for (int frame = 0; frame < 180; ++frame) game.step(kFrame);
  return gm->gameStatus == GameStatus::LevelComplete;
}

}  // namespace

int main(int argc, char** argv) {
  const int rides = argc > 1 ? std::atoi(argv[1]) : 3000;
  const int warmup = argc > 2 ? std::atoi(argv[2]) : std::max(1, rides / 10);
  const long limitKb = argc > 3 ? std::atol(argv[3]) : 1024;
  if (rides <= warmup || warmup < 1 || limitKb <= 0) {
    std::fprintf(stderr, "usage: soak RIDES [WARMUP] [LIMIT_KB]   (RIDES > WARMUP >= 1)\n");
    return 2;
  }
  std::string dir = (std::filesystem::temp_directory_path() / "motostunt-soak-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 2;
  engine::Log::setEcho(false);
  int result = 0;
  {
    auto store = engine::PrefStore::open(dir);
    engine::Prefs::use(store.get());
    engine::Prefs::setInt("FirstPlay", 1);
    engine::Prefs::setInt("ConsentSet", 1);
    engine::Prefs::setInt("Demo", 1);
    engine::Prefs::setInt("SceneNumber", kMode);
    engine::Engine game;
    game.service<engine::Application>().setPlatformOverride(engine::kPlatformDesktopLinux);
    std::string why;
    if (!engine::installSceneFiles(game, std::string(MS_SOURCE_DIR) + "/content", why) ||
        !game.loadSceneNow(game.buildOrder().front())) {
      std::fprintf(stderr, "soak: cannot start the game: %s%s\n", why.c_str(), game.lastSceneError().c_str());
      return 2;
    }
    game.step(kFrame);
    const int every = std::max(1, rides / 30);
    long afterWarmup = 0;
    for (int n = 1; n <= rides; ++n) {
      engine::Prefs::setInt("Level_Number", kLevelNumber);
      if (!ride(game)) {
        const std::string& error = game.lastSceneError();
        std::fprintf(stderr, "soak: ride %d did not reach the finish%s%s\n", n, error.empty() ? "" : ": ", error.c_str());
        result = 1;
        break;
      }
      if (n == warmup) afterWarmup = residentKb();
      if (n % every == 0 || n == rides || n == warmup) {
        std::printf("ride %5d: %7ld KB resident, %zu log lines written\n", n, residentKb(), engine::Log::lineCount());
        std::fflush(stdout);  // as it goes, also into a file
      }
    }
    if (result == 0) {
      const long grown = residentKb() - afterWarmup;
      std::printf("soak: %d rides; after the first %d the resident memory grew by %ld KB (limit %ld KB)\n", rides,
                  warmup, grown, limitKb);
      if (grown > limitKb) result = 1;
    }
    engine::Prefs::use(nullptr);
  }
  std::filesystem::remove_all(dir);
  return result;
}
