/*
 * Registers the test enum, the asset loader and the component types with the engine, and
 * implements the awake hook that counts and records. The enum and the loader are registered by
 * initialising namespace-scope constants, so tests need no setup call for them.
 */
#include "platform/scene_files/tests/test_types.h"

#include <fstream>
#include <sstream>

#include "platform/scene_files/asset_manifest.h"

namespace scene_test {

[[maybe_unused]] const bool kMoodNames = engine::registerEnum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});

// A function-local static is initialised on first use, so the counter does not depend on
// initialisation order between files.
int& probeAwakeCount() {
  static int n = 0;
  return n;
}

void Probe::awake() {
  ++probeAwakeCount();
  seen.awoken = true;
  seen.count = count;
  // With no peer the record is -1, which cannot be mistaken for a peer whose count is 0.
  seen.peerCount = peer ? peer->count : -1;
  seen.bindings = onFire.bindings.size();
}

std::string fixtureDir() { return std::string(MS_SOURCE_DIR) + "/platform/scene_files/tests/fixtures"; }

// "desc": {"size": N} makes art of that size; "file" reads its text.
[[maybe_unused]] const bool kArtLoader = engine::registerAssetLoader(
    "TestArt", [](const engine::AssetEntry& entry, std::string& error) -> std::shared_ptr<TestArt> {
      auto art = std::make_shared<TestArt>();
      if (!entry.file.empty()) {
        std::ifstream in(entry.file);
        if (!in) {
          error = "cannot open " + entry.file;
          return nullptr;
        }
        std::ostringstream s;
        s << in.rdbuf();
        art->text = s.str();
      }
      if (const engine::Value* size = entry.desc.member("size")) {
        // The type is tested before asInt reads the value, and the range before the cast to int
        // narrows it.
        if (!size->isInt() || size->asInt() <= 0 || size->asInt() > 4096) {
          error = "size must be an int 1..4096, got " + size->describe();
          return nullptr;
        }
        art->size = static_cast<int>(size->asInt());
      }
      return art;
    });

}  // namespace scene_test

using scene_test::LoudProbe;
using scene_test::Probe;
using scene_test::Relay;
MS_REGISTER(Probe, 0);
MS_REGISTER(LoudProbe, 0);
MS_REGISTER(Relay, 0);
