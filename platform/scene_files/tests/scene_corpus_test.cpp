// No input crashes the loaders: fixtures truncated, mutated byte by byte and as JSON
// trees, and random bytes, all from fixed seeds. Run under the sanitizers, a crash,
// leak or undefined behaviour fails the test; the checks below hold for every input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene_files/asset_manifest.h"
#include "platform/scene_files/scene_files.h"
#include "platform/scene_files/tests/test_types.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pieces spliced into raw text and used as new keys in tree mutations. Beside JSON punctuation and
// words the loaders know, they hold edge values: the largest unsigned 64-bit number, one below the
// smallest signed one, a number too big for a double, a lone surrogate and bytes that are not
// valid UTF-8.
const char* const kTokens[] = {
    "{", "}", "[", "]", ",", ":", "\"", "null", "true", "false", "-1", "0", "1e308", "1e999", "-0.0", "2.5",
    "18446744073709551615", "-9223372036854775809", "\"ref\"", "{\"ref\": \"/\"}", "{\"ref\": \"..\"}",
    "{\"ref\": \"\"}", "{\"ref\": \"//\"}", "{\"ref\": \"./../..\"}", "\"template\"", "\"Checkpoint\"", "\"LoopA\"",
    "\"components\"", "\"children\"", "\"fields\"", "\"overrides\"", "\"type\"", "\"Probe\"", "\"Relay\"",
    "\"LoudProbe\"", "\"onFire\"", "\"value\"", "\"arg\"", "\"op\"", "\"\\u0000\"", "\"\\ud800\"", "\xff", "\xc3\x28",
    "\"layer\"", "\"id\"", "\"boss\""};

// Replacement values for tree mutations: every JSON kind, and the shapes the loader
// gives meaning to.
std::vector<Json> valuePool() {
  // Json::parse throws on malformed text, so a new row in the list below must itself be valid
  // JSON.
  std::vector<Json> pool = {nullptr, true, false, 0, -1, 7, 2.5, -1e300, 1e300, 18446744073709551615ull,
                            "", "x", "Probe", "/Garage", "#zzzzzz", Json::array(), Json::object()};
  for (const char* text : {
           R"({"ref": "boss"})", R"({"ref": "worker", "component": "Relay"})", R"({"ref": "/Garage/Bay"})",
           R"({"ref": "../.."})", R"({"ref": "lift", "component": "Nope"})", R"({"ref": 3})", R"([1, 2, 3])",
           R"([{"ref": "door"}, null])", R"({"template": "Checkpoint"})", R"({"template": "LoopA"})",
           R"({"template": "BigCheckpoint", "overrides": [{"path": "Flag", "type": "Relay", "fields": {"level": 2}}]})",
           R"({"name": "N", "components": [{"type": "Probe", "fields": {"onFire": [{"target": {"ref": "boss"}, "op": "Add", "value": true}]}}]})",
           R"([{"target": {"ref": "worker"}, "op": "Point", "arg": {"ref": "garage"}}])",
           R"({"type": "Relay", "id": "boss"})", R"({"on": true, "marker": {"ref": "."}})"})
    pool.push_back(Json::parse(text));
  return pool;
}

// Makes damaged inputs from one seeded random stream. The methods share that stream, so adding,
// removing or reordering calls changes the inputs that follow, even with the same seed.
class Mutator {
 public:
  explicit Mutator(uint64_t seed) : rng_(seed), pool_(valuePool()) {}

  // Gives an index from 0 to n - 1. For n = 0 it returns 0 without drawing a number, which avoids
  // a modulo by zero.
  size_t pick(size_t n) { return n ? static_cast<size_t>(rng_() % n) : 0; }

  // Applies 1 to 4 random edits to its own copy of the text; later edits work on the result of
  // earlier ones.
  std::string bytes(std::string s) {
    for (size_t round = 0, rounds = 1 + pick(4); round < rounds; ++round) {
      // The position may equal s.size(). Insert, erase and resize accept that, while the cases
      // that write s[at] test for it first.
      const size_t at = pick(s.size() + 1);
      switch (pick(6)) {
        case 0:
          // Flips one of the 8 bits: '{' (0x7b) with bit 0 flipped becomes 'z' (0x7a).
          if (at < s.size()) s[at] = static_cast<char>(s[at] ^ (1 << pick(8)));
          break;
        case 1: s.insert(at, kTokens[pick(std::size(kTokens))]); break;
        case 2: s.erase(at, pick(16)); break;
        case 3: {
          size_t from = pick(s.size() + 1);
          // substr makes a separate copy of up to 63 characters, so the string can be inserted
          // into itself.
          s.insert(at, s.substr(from, pick(64)));
          break;
        }
        case 4:
          // The literal holds 9 characters, the last two being a backslash and the digit 0, so the
          // index stays in range.
          if (at < s.size()) s[at] = "{}[],:\"\\0"[pick(9)];
          break;
        // Cuts the text at a random point; at is at most the size, so the string does not grow.
        default: s.resize(at); break;
      }
    }
    return s;
  }

  // Changes the parsed document instead of its text, so the result is still well-formed JSON and
  // gets past the parser to the checks on content.
  std::string tree(Json doc) {
    for (size_t round = 0, rounds = 1 + pick(3); round < rounds; ++round) {
      // Collected anew in each round, because replacing, erasing or appending can leave earlier
      // node pointers dangling.
      std::vector<Json*> nodes;
      collect(doc, nodes);
      // The root is in the list too, so it is not empty, and a round may replace the whole
      // document.
      Json* node = nodes[pick(nodes.size())];
      switch (pick(4)) {
        case 0: *node = pool_[pick(pool_.size())]; break;
        case 1: {
          // The source may contain the destination or lie inside it, so it is copied in full
          // before the destination is overwritten.
          Json copy = *nodes[pick(nodes.size())];
          *node = std::move(copy);
          break;
        }
        case 2:
          if (node->is_object() && !node->empty()) {
            auto it = node->begin();
            std::advance(it, static_cast<std::ptrdiff_t>(pick(node->size())));
            node->erase(it.key());
          } else if (node->is_array() && !node->empty()) {
            node->erase(pick(node->size()));
          }
          break;
        default:
          // Grows a list or an object. Scalars are left as they are, so a round can change
          // nothing.
          if (node->is_array()) node->push_back(pool_[pick(pool_.size())]);
          else if (node->is_object()) (*node)[kTokens[pick(std::size(kTokens))]] = pool_[pick(pool_.size())];
          break;
      }
    }
    // Keys taken from kTokens may hold invalid UTF-8, on which dump throws by default; the replace
    // handler writes a substitute character instead.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }

  std::string noise(size_t maxLen) {
    std::string s(pick(maxLen + 1), '\0');
    for (char& c : s) c = static_cast<char>(rng_());
    return s;
  }

 private:
  // Lists a node before its children. The pointers lead into the caller's document and hold until
  // its structure changes.
  static void collect(Json& j, std::vector<Json*>& out) {
    out.push_back(&j);
    if (j.is_structured())
      for (auto& child : j) collect(child, out);
  }

  std::mt19937_64 rng_;
  std::vector<Json> pool_;
};

// Gives each test its own content folder and the checks in loadScene, which hold for good and bad
// input alike.
class Corpus : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    content_ = fs::temp_directory_path() / ("scene_files_corpus_" + std::to_string(::getpid()));
    fs::remove_all(content_);
    fs::create_directories(content_);
    // Templates are copied so that a test can add Mut.json without touching the fixtures.
    fs::copy(scene_test::fixtureDir() + "/templates", content_ / "templates");
    std::string error;
    // The database is not cleared first, so this load must also succeed when an earlier test in
    // the same process has already loaded these assets.
    ASSERT_TRUE(engine::loadAssetManifest(scene_test::fixtureDir() + "/assets.json", error)) << error;
  }
  void TearDown() override { fs::remove_all(content_); }

  // The loader's promises, whatever the input.
  void loadScene(const std::string& text) {
    std::vector<std::unique_ptr<engine::GameObject>> roots;
    std::string error;
    const bool ok = engine::loadSceneText(text, "scenes/Fuzz.json", content_.string(), roots, error);
    ++loads_;
    // Success and an empty error must go together: no silent failure, and no message left after a
    // success.
    ASSERT_EQ(ok, error.empty()) << text;
    if (!ok) {
      ASSERT_TRUE(roots.empty());
      std::istringstream lines(error);
      // Each error line must start with the scene's name, a template file's path or the "... and "
      // line that counts what was cut.
      for (std::string line; std::getline(lines, line);)
        ASSERT_TRUE(line.rfind("scenes/Fuzz.json", 0) == 0 || line.rfind(content_.string() + "/templates/", 0) == 0 ||
                    line.rfind("... and ", 0) == 0)
            << line;
      return;
    }
    ++successes_;
    // What loads must run: attach it, start it, fire its bindings.
    engine::Engine run;
    run.setBuildOrder({"Fuzz"});
    // Hands the objects over by moving them out of roots, so a second call would deliver null
    // pointers. The lambda holds roots by reference; roots is declared before run and therefore
    // outlives it.
    run.setSceneBuilder([&roots](engine::Engine&, const std::string&, std::vector<std::unique_ptr<engine::GameObject>>& out,
                                 std::string&) {
      for (auto& r : roots) out.push_back(std::move(r));
      return true;
    });
    ASSERT_TRUE(run.loadSceneNow("Fuzz"));
    run.step(1.0 / 60);
    // Passes 1 as the control's value, since mutated bindings may take either that or a fixed
    // argument. The step afterwards runs the scene in the state the fired operations left.
    for (auto* probe : run.findObjectsOfType<scene_test::Probe>(true)) probe->onFire.invoke(engine::Value(1));
    run.step(1.0 / 60);
  }

  fs::path content_;
  // The framework builds a new fixture object per test, so both counters start at 0 each time.
  int loads_ = 0;
  int successes_ = 0;
};

TEST_F(Corpus, MutatedScenesNeverCrashTheLoader) {
  for (const char* name : {"Garage", "Broken"}) {
    const std::string text = readText(scene_test::fixtureDir() + "/scenes/" + name + ".json");
    // Tries prefixes of length 0, 5, 10 and so on, stopping short of the full text.
    for (size_t n = 0; n < text.size(); n += 5) loadScene(text.substr(0, n));
    const Json doc = Json::parse(text);
    Mutator m(0x5ce7e + text.size());
    for (int i = 0; i < 600; ++i) loadScene(m.bytes(text));
    for (int i = 0; i < 600; ++i) loadScene(m.tree(doc));
  }
  // The tree mutations must reach the far side of parsing, not only its errors.
  EXPECT_GT(successes_, 100) << loads_;
}

TEST_F(Corpus, MutatedTemplatesNeverCrashTheLoader) {
  // The scene stays fixed while the template file Mut changes. Its override aims at a Relay on
  // Flag, so overrides are also applied to damaged templates.
  const std::string scene =
      R"({"objects": [{"name": "Host", "id": "host"}, {"template": "Mut", "name": "M", "overrides": [{"path": "Flag", "type": "Relay", "fields": {"level": 1}}]}]})";
  Mutator m(0x7e3b1a7e);
  for (const char* name : {"Checkpoint", "Flag", "BigCheckpoint"}) {
    const std::string text = readText(scene_test::fixtureDir() + "/templates/" + name + ".json");
    const Json doc = Json::parse(text);
    for (int i = 0; i < 400; ++i) {
      // Odd rounds damage the text, even ones the tree. The temporary stream closes at the end of
      // the statement, so loadScene reads the finished file.
      std::ofstream(content_ / "templates" / "Mut.json", std::ios::trunc) << (i % 2 ? m.bytes(text) : m.tree(doc));
      loadScene(scene);
    }
  }
}

TEST_F(Corpus, RandomBytesAndPathologicalNestingNeverCrashTheLoaders) {
  Mutator m(42);
  for (int i = 0; i < 600; ++i) {
    // Odd rounds give up to 512 random bytes, even ones a run of up to 39 tokens, which looks more
    // like JSON.
    const std::string junk = i % 2 ? m.noise(512) : [&] {
      std::string s;
      for (size_t k = 0, n = m.pick(40); k < n; ++k) s += kTokens[m.pick(std::size(kTokens))];
      return s;
    }();
    loadScene(junk);
    std::string error;
    const bool orderRead = engine::loadBuildOrderText(junk, "b.json", error).has_value();
    ASSERT_EQ(orderRead, error.empty());
    // error still holds what the build order loader left, so a successful read here must also
    // leave it empty.
    const bool manifestRead = engine::loadAssetManifestText(junk, "m.json", scene_test::fixtureDir(), error);
    ASSERT_EQ(manifestRead, error.empty());
  }
  // Deep enough to overflow any recursive walk over the document.
  const size_t deep = 100000;
  loadScene(std::string(deep, '['));
  loadScene(std::string(deep, '[') + std::string(deep, ']'));
  std::string objects;
  for (size_t i = 0; i < deep; ++i) objects += "{\"a\":";
  loadScene(objects + "1" + std::string(deep, '}'));
  loadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"numbers": )" +
            std::string(deep, '[') + std::string(deep, ']') + "}}]}]}");
  // Each of the 5000 objects opens a brace and a bracket and needs one "]}"; the 5001st closes the
  // outer object and its list.
  std::string children = R"({"objects": [)";
  for (size_t i = 0; i < 5000; ++i) children += R"({"name": "N", "children": [)";
  for (size_t i = 0; i < 5001; ++i) children += "]}";
  loadScene(children);
}

TEST_F(Corpus, MutatedManifestsAndBuildOrdersNeverCrashTheirLoaders) {
  const std::string manifest = readText(scene_test::fixtureDir() + "/assets.json");
  const std::string order = readText(scene_test::fixtureDir() + "/build_order.json");
  Mutator m(7);
  // Half of the rounds damage the raw text and half the parsed tree, which is parsed afresh so
  // that changes do not pile up.
  for (int i = 0; i < 600; ++i) {
    std::string error;
    const std::string text = i % 2 ? m.bytes(manifest) : m.tree(Json::parse(manifest));
    const bool ok = engine::loadAssetManifestText(text, "m.json", scene_test::fixtureDir(), error);
    ASSERT_EQ(ok, error.empty()) << text;
    if (!ok) {
      ASSERT_EQ(error.rfind("m.json", 0), 0u) << error;
    }
    const std::string orderText = i % 2 ? m.bytes(order) : m.tree(Json::parse(order));
    const bool orderRead = engine::loadBuildOrderText(orderText, "b.json", error).has_value();
    ASSERT_EQ(orderRead, error.empty()) << orderText;
  }
}

}  // namespace
