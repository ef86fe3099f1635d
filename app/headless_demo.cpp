#include "app/headless_demo.h"

#include <chrono>
#include <cstdio>

#include "app/game_session.h"
#include "platform/core/engine.h"

namespace motostunt {
namespace {

size_t objectCount(const engine::GameObject& go) {
  size_t n = 1;
  for (auto& ch : go.children()) n += objectCount(*ch);
  return n;
}

size_t objectCount(engine::Engine& e) {
  size_t n = 0;
  for (engine::GameObject* r : e.roots()) n += objectCount(*r);
  return n;
}

}  // namespace

int runHeadlessDemo(const DemoOptions& options) {
  PlayerData data(options.dataDir);
  int result = 0;
  {
    engine::Engine game;
    std::string error;
    if (!bootGame(game, {options.scenes, options.seed, options.offline}, error)) {
      std::fprintf(stderr, "motostunt: cannot start: %s\n", error.c_str());
      result = 1;
    } else {
      const double frame = 1.0 / 60.0;
      const auto start = std::chrono::steady_clock::now();
      std::string scene = game.activeSceneName();
      std::printf("[%5.1f s] scene %s, %zu objects\n", 0.0, scene.c_str(), objectCount(game));
      const int64_t frames = static_cast<int64_t>(options.seconds / frame + 0.5);
      for (int64_t i = 1; i <= frames && !game.quitRequested(); ++i) {
        game.step(frame);
        const double t = game.time().realTime;
        if (game.activeSceneName() != scene) {
          scene = game.activeSceneName();
          std::printf("[%5.1f s] scene %s, %zu objects\n", t, scene.c_str(), objectCount(game));
        } else if (i % 60 == 0) {
          std::printf("[%5.1f s] frame %lld, %zu objects\n", t, static_cast<long long>(i), objectCount(game));
        }
        std::fflush(stdout);
      }
      const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("demo done%s: %lld frames, %.1f s of game time in %.2f s\n", game.quitRequested() ? " (the game quit)" : "",
                  static_cast<long long>(game.time().frameCount), game.time().realTime, took);
    }
  }
  return result;
}

}  // namespace motostunt
