// libFuzzer entry: the bytes are a scene file (templates from the test fixtures),
// then an asset manifest and a build order. Seed it with the fixtures:
//   scene_files_fuzz platform/scene_files/tests/fixtures/scenes
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/log.h"
#include "platform/scene_files/asset_manifest.h"
#include "platform/scene_files/scene_files.h"
#include "platform/scene_files/tests/test_types.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::setEcho(false);
  std::string error;
  engine::loadAssetManifest(scene_test::fixtureDir() + "/assets.json", error);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::unique_ptr<engine::GameObject>> roots;
  std::string error;
  const bool ok = engine::loadSceneText(text, "fuzz.json", scene_test::fixtureDir(), roots, error);
  // A load either succeeds silently or fails with a message and no objects.
  if (ok != error.empty() || (!ok && !roots.empty())) std::abort();
  if (engine::loadBuildOrderText(text, "b.json", error).has_value() != error.empty()) std::abort();
  if (engine::loadAssetManifestText(text, "m.json", scene_test::fixtureDir(), error) != error.empty()) std::abort();
  return 0;
}
