// Frame time of the gameplay scene with and without the desktop face drawing it
// (1280 x 720, on whatever GL the machine has: Mesa's software renderer under
// Xvfb or SDL's offscreen driver in CI).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qa/runner.h"
#include "platform/qa/script.h"
#include "platform/render/desktop_face.h"
#include "platform/render/gl_api.h"
#include "platform/scene_files/scene_files.h"

namespace {

constexpr int kFrames = 300;

// Boots the gameplay scene the way a QA script does, lets its level settle for a
// second, then times kFrames frames one by one.
std::vector<double> gameplayFrameTimes(engine::DesktopFace* face) {
  using clock = std::chrono::steady_clock;
  const std::string text = "pref Demo 1\nboot 05_GamePlay\nrun 1\nframes " + std::to_string(kFrames) + "\n";
  engine::qa::Script script;
  std::vector<std::string> errors;
  engine::qa::parseScript("render_bench.qa", text, script, errors);

  std::vector<double> times;
  clock::time_point last{};
  std::ostringstream sink;
  engine::qa::RunnerOptions o;
  o.out = &sink;
  o.scenes = [](engine::Engine& game, std::string& why) {
    return engine::installSceneFiles(game, std::string(MS_SOURCE_DIR) + "/content", why);
  };
  if (face) o.render.attach = [face](engine::Engine& game) { face->attach(game); };
  // The runner steps the engine; this hook ends each frame (drawing it, when
  // rendered) and takes the time since the last one ended.
  o.render.frame = [&](engine::Engine& game) {
    if (face) {
      face->render(game);
      engine::gl::Finish();
    }
    const clock::time_point now = clock::now();
    if (last != clock::time_point{}) times.push_back(std::chrono::duration<double>(now - last).count());
    last = now;
  };
  engine::qa::runScript(script, o);
  if (times.size() > kFrames) times.erase(times.begin(), times.end() - kFrames);
  return times;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void report(benchmark::State& state, const std::vector<double>& times) {
  if (times.size() < kFrames) {
    state.SkipWithError("the gameplay scene did not run (see its QA boot)");
    return;
  }
  size_t i = 0;
  for (auto _ : state) state.SetIterationTime(times[i++ % times.size()]);
  state.counters["median_ms"] = median(times) * 1000;
}

void BM_GamePlayFrameHeadless(benchmark::State& state) { report(state, gameplayFrameTimes(nullptr)); }

void BM_GamePlayFrameRendered(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  static engine::DesktopFace* face = [] {
    auto* f = new engine::DesktopFace;
    engine::DesktopFace::Options o;
    o.window.hidden = true;
    o.interactive = false;
    o.audio = false;
    std::string error;
    if (!f->open(o, error)) {
      delete f;
      return static_cast<engine::DesktopFace*>(nullptr);
    }
    return f;
  }();
  if (!face) {
    state.SkipWithError("no OpenGL 3.3 window here");
    return;
  }
  report(state, gameplayFrameTimes(face));
}

BENCHMARK(BM_GamePlayFrameHeadless)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePlayFrameRendered)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
