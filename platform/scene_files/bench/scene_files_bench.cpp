// Loading a generated scene file of 5,000 objects, each with two components whose
// fields hold references by id, by relative path and by absolute path, and a binding.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/scene_files/scene_files.h"

namespace {

// Holds plain values plus one object reference. The names given to reflect() are the keys that
// components() writes in its JSON, so the two must change together. Hit does nothing: it is there
// as an operation for the onHit binding to name.
class BenchBody : public engine::Component {
 public:
  float speed = 0;
  engine::Vec3 offset;
  engine::Color tint;
  engine::Handle<engine::GameObject> target;
  void Hit(int) {}
  static void reflect(engine::TypeBuilder<BenchBody>& r) {
    r.field("speed", &BenchBody::speed)
        .field("offset", &BenchBody::offset)
        .field("tint", &BenchBody::tint)
        .field("target", &BenchBody::target)
        .op("Hit", &BenchBody::Hit);
  }
};

// Holds a component reference, an object reference, a list and an event, the field kinds that
// BenchBody lacks.
class BenchLink : public engine::Component {
 public:
  engine::Handle<BenchBody> other;
  engine::Handle<engine::GameObject> row;
  std::vector<float> weights;
  engine::Event onHit;
  static void reflect(engine::TypeBuilder<BenchLink>& r) {
    r.field("other", &BenchLink::other)
        .field("row", &BenchLink::row)
        .field("weights", &BenchLink::weights)
        .field("onHit", &BenchLink::onHit);
  }
};

}  // namespace

MS_REGISTER(BenchBody, 0);
MS_REGISTER(BenchLink, 0);

namespace {

constexpr int kRows = 100;
constexpr int kCells = 49;  // each row holds its cells: 100 * (1 + 49) = 5,000 objects

// Writes the component list for object `id`. The target goes by id, `other` by the sibling path,
// `row` by the absolute path, and the onHit binding points back at the object itself. Speed is id
// % 17 with ".5" appended, so id 20 gives 3.5.
std::string components(int id, int next, const std::string& row, const std::string& sibling) {
  const std::string me = "o" + std::to_string(id);
  return R"([{"type": "BenchBody", "fields": {"speed": )" + std::to_string(id % 17) +
         R"(.5, "offset": [1, 2, 3], "tint": "#80c0ff", "target": {"ref": "o)" + std::to_string(next) +
         R"("}}}, {"type": "BenchLink", "fields": {"other": {"ref": ")" + sibling + R"(", "component": "BenchBody"}, "row": {"ref": ")" +
         row + R"("}, "weights": [0.25, 0.5, 1], "onHit": [{"target": {"ref": ")" + me +
         R"(", "component": "BenchBody"}, "op": "Hit", "arg": 3}]}}])";
}

std::string generateScene() {
  const int total = kRows * (1 + kCells);
  std::string s = R"({"objects": [)";
  int id = 0;
  for (int r = 0; r < kRows; ++r) {
    const std::string row = "/Row" + std::to_string(r);
    // Ids count up in file order, a row before its cells, so row r has id r * 50: Row1 is o50 and
    // its cells are o51 to o99. A row targets the next id, its own first cell, and passes "." so
    // that `other` means its own BenchBody.
    s += std::string(r ? "," : "") + R"({"name": "Row)" + std::to_string(r) + R"(", "id": "o)" +
         std::to_string(id) + R"(", "components": )" + components(id, (id + 1) % total, row, ".") +
         R"(, "children": [)";
    ++id;
    for (int c = 0; c < kCells; ++c, ++id) {
      // The last cell wraps round: Cell48 links to "../Cell0".
      const std::string sibling = "../Cell" + std::to_string((c + 1) % kCells);
      // A target 97 ids ahead lies in another row and usually later in the text. The modulo keeps
      // it in range: o4999 targets o96.
      s += std::string(c ? "," : "") + R"({"name": "Cell)" + std::to_string(c) + R"(", "id": "o)" +
           std::to_string(id) + R"(", "position": [)" + std::to_string(c) + R"(, 0, 0], "components": )" +
           components(id, (id + 97) % total, row, sibling) + "}";
    }
    s += "]}";
  }
  return s + "]}";
}

// Built on first use and shared by both benchmarks. Each calls it ahead of its timed loop, so
// generating the text is not measured.
const std::string& sceneText() {
  static const std::string text = generateScene();
  return text;
}

void BM_LoadSceneText5kObjects(benchmark::State& state) {
  engine::Log::setEcho(false);
  const std::string& text = sceneText();
  for (auto _ : state) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    std::string error;
    if (!engine::loadSceneText(text, "bench.json", ".", roots, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(roots.data());
    // Destroying the objects is kept out of the timing. The clear has to happen before the timer
    // resumes, because `roots` would otherwise be destroyed at the end of the pass with the clock
    // running.
    state.PauseTiming();
    roots.clear();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadSceneText5kObjects)->Unit(benchmark::kMillisecond);

// Through the engine: unload the last scene, read the file, build, attach and enable.
void BM_LoadSceneNow5kObjects(benchmark::State& state) {
  engine::Log::setEcho(false);
  // The process id keeps two runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("scene_files_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  // The unnamed stream closes at the end of the statement, so the scene is written out before the
  // engine reads it.
  std::ofstream(dir / "scenes" / "Big.json") << sceneText();
  std::ofstream(dir / "build_order.json") << R"({"scenes": ["Big"]})";
  {
    // The inner scope destroys the engine before its folder is removed below. Installing the scene
    // files happens once, outside the timed loop.
    engine::Engine e;
    std::string error;
    if (!engine::installSceneFiles(e, dir.string(), error)) state.SkipWithError(error.c_str());
    for (auto _ : state)
      if (!e.loadSceneNow("Big")) state.SkipWithError(e.lastSceneError().c_str());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadSceneNow5kObjects)->Unit(benchmark::kMillisecond);

}  // namespace
