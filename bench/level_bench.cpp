// A minute of one level played headless on the real gameplay scene: the rider holds
// the throttle from the start, and whatever the level holds (drones, dolls on the
// navigation mesh, banners, people) runs as in the game. Scene loading is outside
// the timing. The figure to read is the ratio of game time to the time it took.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_files/scene_files.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// args: mode, level number, environment ("Env": 1 dirt, 2 snow, 3 rain)
void BM_HeadlessMinute(benchmark::State& state) {
  engine::Log::setEcho(false);
  double played = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto store = engine::PrefStore::inMemory();
    engine::Prefs::use(store.get());
    engine::Prefs::setInt("FirstPlay", 1);
    engine::Prefs::setInt("ConsentSet", 1);
    engine::Prefs::setInt("Demo", 1);
    engine::Prefs::setInt("SceneNumber", static_cast<int>(state.range(0)));
    engine::Prefs::setInt("Level_Number", static_cast<int>(state.range(1)));
    engine::Prefs::setInt("Env", static_cast<int>(state.range(2)));
    engine::Random::global().setSeed(1);
    auto game = std::make_unique<engine::Engine>();
    game->service<engine::Application>().setPlatformOverride(engine::kPlatformDesktopLinux);
    std::string why;
    if (!engine::installSceneFiles(*game, std::string(MS_SOURCE_DIR) + "/content", why) ||
        !game->loadSceneNow(game->buildOrder().front())) {
      state.SkipWithError(why.c_str());
      return;
    }
    game->step(kFrame);
    if (!game->loadSceneNow("05_GamePlay")) {
      state.SkipWithError(game->lastSceneError().c_str());
      return;
    }
    game->step(kFrame);  // the scene switches its real content on in its first frame
    game->service<engine::Input>().setControlHeld(engine::VehicleControl::Throttle, true, engine::kControlSourceQa);
    state.ResumeTiming();
    const auto begin = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60 * 60; ++frame) game->step(kFrame);
    played += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    state.PauseTiming();
    game.reset();
    engine::Prefs::use(nullptr);
    state.ResumeTiming();
  }
  state.counters["x_real_time"] = 60.0 * static_cast<double>(state.iterations()) / played;
}
// A plain first level, and the heaviest: the last Time Trial in the rain (drones,
// haunted dolls on the navigation mesh, scares, banners, people), then dry, which
// leaves the dolls and scares out; the last Sky Stunt.
BENCHMARK(BM_HeadlessMinute)
    ->Args({1, 1, 1})
    ->Args({1, 20, 3})
    ->Args({1, 20, 1})
    ->Args({0, 20, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
