/*
 * Feeds small inline manifests through the real manifest loader and checks the global asset
 * catalogue or the error text. One test loads an entry of each engine type and reads back a few
 * properties. The other loads one broken entry at a time and expects a message with the manifest's
 * name and the reason. Both use the same global catalogue, so the fixture empties it before and
 * after each test.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/content/asset_loaders.h"
#include "platform/core/log.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/texture.h"
#include "platform/scene_files/asset_manifest.h"
#include "platform/ui/font.h"

using namespace engine;

namespace {

class AssetLoaders : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    AssetDb::global().clear();
  }
  void TearDown() override { AssetDb::global().clear(); }
};

// The sprite and the material name the texture "dirt", so this also covers references between
// entries, which here follow the entry they point at.
TEST_F(AssetLoaders, EveryEngineTypeLoadsFromItsDescription) {
  const char* manifest = R"({"assets": [
    {"type": "Texture", "name": "dirt", "desc": {"kind": "Noise", "width": 32, "height": 16, "color": "#806040",
                                               "color2": "#604020", "cell": 4, "seed": 3}},
    {"type": "Sprite", "name": "heart", "desc": {"texture": "dirt"}},
    {"type": "Material", "name": "road", "desc": {"color": [1, 0.5, 0.25, 1], "mainTexture": "dirt"}},
    {"type": "Mesh", "name": "ramp", "desc": {"shape": "Ramp", "size": [4, 1, 6]}},
    {"type": "AudioClip", "name": "crash", "desc": {"synth": "crash"}},
    {"type": "AudioMixer", "name": "mixer", "desc": {"parameters": {"BG_Sound": 0, "Music": -10},
                                                     "groups": {"Effects": "BG_Sound", "Music": "Music"}}},
    {"type": "Font", "name": "title", "desc": {"builtin": "bold"}}
  ]})";
  std::string error;
  ASSERT_TRUE(loadAssetManifestText(manifest, "assets.json", ".", error)) << error;
  auto dirt = AssetDb::global().find<Texture>("dirt");
  ASSERT_TRUE(dirt);
  EXPECT_EQ(dirt->width(), 32);
  EXPECT_EQ(dirt->height(), 16);
  ASSERT_TRUE(AssetDb::global().find<Sprite>("heart"));
  auto road = AssetDb::global().find<Material>("road");
  ASSERT_TRUE(road);
  // Compares pointers: the material must share the catalogue's texture, not hold an equal copy.
  EXPECT_EQ(road->mainTexture, dirt);
  ASSERT_TRUE(AssetDb::global().find<Mesh>("ramp"));
  auto crash = AssetDb::global().find<AudioClip>("crash");
  ASSERT_TRUE(crash);
  // Nothing has played the clip yet, so its length must be available on request.
  EXPECT_GT(crash->length(), 0.5);
  auto mixer = AssetDb::global().find<AudioMixer>("mixer");
  ASSERT_TRUE(mixer);
  // Starts at a value other than the expected -10, so a getFloat that returned true without
  // writing would be caught.
  float music = 0;
  EXPECT_TRUE(mixer->getFloat("Music", music));
  EXPECT_FLOAT_EQ(music, -10);
  ASSERT_TRUE(AssetDb::global().find<Font>("title"));
}

TEST_F(AssetLoaders, BadDescriptionsNameTheEntryAndTheReason) {
  struct Case {
    const char* entry;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"type": "Texture", "name": "t", "desc": {"width": "wide"}})", "expected int"},
      {R"({"type": "Sprite", "name": "s", "desc": {"texture": "nowhere"}})", "nowhere"},
      {R"({"type": "AudioClip", "name": "c", "desc": {"synth": "kazoo"}})", "kazoo"},
      {R"({"type": "AudioClip", "name": "c", "desc": {}})", "needs \"file\""},
      {R"({"type": "AudioMixer", "name": "m", "desc": {"parameters": {"Music": "loud"}}})", "needs a number"},
      {R"({"type": "Font", "name": "f", "desc": {"builtin": "italic"}})", "regular"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Each fragment becomes a manifest with a single entry, so the error can come from no other
    // entry.
    EXPECT_FALSE(loadAssetManifestText(std::string(R"({"assets": [)") + c.entry + "]}", "assets.json", ".", error));
    EXPECT_NE(error.find("assets.json"), std::string::npos) << error;
    // Matching a fragment leaves the rest of the wording free to change; for the sprite the
    // fragment is the missing texture's name.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.entry << " -> " << error;
  }
}

}  // namespace
