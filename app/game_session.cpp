/*
 * Sets up what surrounds a run: the log file and preference store for as long as a PlayerData
 * lives, and the boot sequence that takes an engine to its first scene. Prefs holds only a plain
 * pointer to the store, so a PlayerData has to exist before the boot and outlast the engine's use
 * of preferences.
 */
#include "app/game_session.h"

#include <cstdlib>
#include <filesystem>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"

namespace motostunt {

PlayerData::PlayerData(const std::string& dataDir)
    : dir_(dataDir.empty() ? engine::PrefStore::defaultDataDir() : dataDir) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  engine::Log::setFile(dir_ + "/motostunt.log");
  store_ = engine::PrefStore::open(dir_);
  engine::Prefs::use(store_.get());
}

bool PlayerData::flush() { return store_->flush(); }

PlayerData::~PlayerData() {
  // The destructor's body runs before store_ is destroyed, so Prefs lets go of the store while it
  // still exists.
  engine::Prefs::use(nullptr);
  engine::Log::closeFile();
}

bool bootGame(engine::Engine& game, const BootOptions& options, std::string& error) {
  // The seed and the network state come before any scene is installed or loaded, so the first
  // scene already runs under both.
  engine::Random::global().setSeed(options.seed);
  if (options.offline)
    game.service<engine::Application>().setReachabilityOverride(engine::NetworkReachability::NotReachable);
  if (!options.scenes || !options.scenes(game, error)) return false;
  if (game.buildOrder().empty()) {
    error = "the build order is empty";
    return false;
  }
  if (!game.loadSceneNow(game.buildOrder()[0])) {
    error = game.lastSceneError();
    return false;
  }
  return true;
}

bool haveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (wayland && *wayland);
}

engine::DesktopFace::Options unattendedFace(int width, int height, float sceneScale) {
  // The final 0 keeps a video driver already named in the environment.
  if (!haveDisplay()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::DesktopFace::Options o;
  o.window.width = width;
  o.window.height = height;
  o.sceneScale = sceneScale;
  o.programCacheDir = engine::ProgramCache::defaultDir();
  o.interactive = false;
  o.audio = false;
  return o;
}

}  // namespace motostunt
