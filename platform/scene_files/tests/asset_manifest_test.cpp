/*
 * Checks how the asset manifest, the build order and a whole content folder are read, and what
 * error text comes back when they are wrong. Tables of Case rows pair a bad JSON text with
 * fragments of the expected error; loops feed the text to a loader and hand the error to
 * expectInOrder. Loaded assets land in the global AssetDb, which outlives a single test, so the
 * manifest tests clear it first. The last test writes a small content folder to the temp directory
 * and installs it twice into one engine, first with faults and then repaired.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/scene_files/asset_manifest.h"
#include "platform/scene_files/scene_files.h"
#include "platform/scene_files/tests/test_types.h"

using scene_test::TestArt;

namespace {

// One row of a table: what labels a failure, text goes to the loader, and expect must be found in
// the error in the given order.
struct Case {
  const char* what;
  const char* text;
  std::vector<std::string> expect;  // substrings of the error, in order
};

// The search for a part starts where the previous one was found, not after it, so neighbouring
// parts may overlap. A failed ASSERT leaves this helper but not the calling loop, so later rows
// still run.
void expectInOrder(const std::string& text, const std::vector<std::string>& parts, const char* what) {
  size_t at = 0;
  for (auto& p : parts) {
    at = text.find(p, at);
    ASSERT_NE(at, std::string::npos) << what << ": no \"" << p << "\" in\n" << text;
  }
}

TEST(AssetManifest, EntriesLoadThroughTheLoaderOfTheirType) {
  // The database is global, so a Sun left by an earlier test could make the lookup below pass
  // without this manifest being read.
  engine::AssetDb::global().clear();
  std::string error;
  ASSERT_TRUE(engine::loadAssetManifest(scene_test::fixtureDir() + "/assets.json", error)) << error;
  auto sun = engine::AssetDb::global().find<TestArt>("Sun");
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->size, 4);
  EXPECT_EQ(sun->name, "Sun");
  // Files are taken from the manifest's own folder.
  EXPECT_EQ(engine::AssetDb::global().find<TestArt>("Moon")->text, "moon\n");
}

TEST(AssetManifest, BadEntriesNameTheManifestAndTheEntryAndTheRestStillLoad) {
  engine::AssetDb::global().clear();
  // Where an entry has both a type and a name, the expected text quotes them after the index, as
  // in assets[0] (TestArt "a"). Without a name only the index can be given, as the "missing name"
  // row shows.
  const Case cases[] = {
      {"unknown asset type", R"({"assets": [{"type": "Txeture", "name": "road", "desc": {}}]})",
       {"m.json: assets[0] (Txeture \"road\"): unknown asset type \"Txeture\""}},
      {"missing name", R"({"assets": [{"type": "TestArt", "desc": {}}]})", {"m.json: assets[0]: ", "\"name\""}},
      {"neither file nor description", R"({"assets": [{"type": "TestArt", "name": "a"}]})",
       {"assets[0] (TestArt \"a\"): ", "\"file\" or a \"desc\""}},
      {"file leaving the folder", R"({"assets": [{"type": "TestArt", "name": "a", "file": "../secret.txt"}]})",
       {"assets[0] (TestArt \"a\"): ", "inside the manifest's folder"}},
      {"absolute file", R"({"assets": [{"type": "TestArt", "name": "a", "file": "/etc/hostname"}]})",
       {"assets[0] (TestArt \"a\"): ", "inside the manifest's folder"}},
      {"description that is not an object", R"({"assets": [{"type": "TestArt", "name": "a", "desc": [1]}]})",
       {"assets[0] (TestArt \"a\"): ", "\"desc\" takes an object"}},
      {"the loader refuses the description", R"({"assets": [{"type": "TestArt", "name": "a", "desc": {"size": -3}}]})",
       {"assets[0] (TestArt \"a\"): ", "size must be an int 1..4096, got -3"}},
      {"the loader cannot find the file", R"({"assets": [{"type": "TestArt", "name": "a", "file": "art/none.txt"}]})",
       {"assets[0] (TestArt \"a\"): ", "cannot open", "art/none.txt"}},
      {"listed twice",
       R"({"assets": [{"type": "TestArt", "name": "a", "desc": {}}, {"type": "TestArt", "name": "a", "desc": {}}]})",
       {"assets[1] (TestArt \"a\"): listed twice"}},
      {"unknown key", R"({"assets": [{"type": "TestArt", "name": "a", "desc": {}, "flie": "x"}]})",
       {"assets[0] (TestArt \"a\"): unknown key \"flie\""}},
      {"not a list", R"({"assets": {}})", {"m.json: assets: ", "expected a list"}},
      {"malformed", R"({"assets": [)", {"m.json:1:", "malformed JSON"}},
  };
  for (const Case& c : cases) {
    std::string error;
    // The fixture folder is passed as the manifest's folder, so the row with art/none.txt fails on
    // a missing file there.
    EXPECT_FALSE(engine::loadAssetManifestText(c.text, "m.json", scene_test::fixtureDir(), error)) << c.what;
    expectInOrder(error, c.expect, c.what);
  }

  // The first entry has an unknown type and the second is good: the call must return false and
  // still leave "good" in the database.
  std::string error;
  EXPECT_FALSE(engine::loadAssetManifestText(
      R"({"assets": [{"type": "Nope", "name": "x", "desc": {}}, {"type": "TestArt", "name": "good", "desc": {"size": 2}}]})",
      "m.json", ".", error));
  ASSERT_NE(engine::AssetDb::global().find<TestArt>("good"), nullptr);
  EXPECT_EQ(engine::AssetDb::global().find<TestArt>("good")->size, 2);
}

TEST(BuildOrder, ListsSceneNamesByIndex) {
  std::string error;
  auto order = engine::loadBuildOrderText(R"({"scenes": ["01_Splash", "02_MainMenu", "LevelSelection"]})", "b.json",
                                          error);
  // ASSERT rather than EXPECT, because the next line dereferences the optional.
  ASSERT_TRUE(order) << error;
  EXPECT_EQ(*order, (std::vector<std::string>{"01_Splash", "02_MainMenu", "LevelSelection"}));

  // Positions count from 0: in Menu, Play, Menu the repeat is reported at scenes[2], with "also at
  // 0" pointing to the first one.
  const Case cases[] = {
      {"not a list", R"({"scenes": "Menu"})", {"b.json: scenes: expected a list"}},
      {"not a name", R"({"scenes": ["Menu", 3]})", {"b.json: scenes[1]: ", "got 3"}},
      {"a path out of the folder", R"({"scenes": ["../../etc/passwd"]})", {"b.json: scenes[0]: ", "valid file name"}},
      {"listed twice", R"({"scenes": ["Menu", "Play", "Menu"]})", {"b.json: scenes[2]: ", "listed twice (also at 0)"}},
      {"empty", R"({"scenes": []})", {"b.json: scenes: ", "no scene"}},
      {"missing", R"({"scene": ["Menu"]})", {"b.json: scenes: missing"}},
      {"malformed", "{\"scenes\": [\"Menu\"", {"b.json:1:", "malformed JSON"}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(engine::loadBuildOrderText(c.text, "b.json", error)) << c.what;
    expectInOrder(error, c.expect, c.what);
  }
}

TEST(BuildOrder, TheGameBuildOrderReads) {
  const std::string content = std::string(MS_SOURCE_DIR) + "/content";
  std::string error;
  auto order = engine::loadBuildOrder(content + "/build_order.json", error);
  ASSERT_TRUE(order) << error;
  // An unreadable file gives nullopt, not an empty list, and the error names the file.
  EXPECT_EQ(engine::loadBuildOrder(content + "/missing.json", error), std::nullopt);
  EXPECT_NE(error.find("missing.json: cannot open"), std::string::npos) << error;
}

TEST(InstallSceneFiles, ReportsEveryProblemAndKeepsWhatWorks) {
  engine::Log::setEcho(false);
  // The process id keeps test processes running at the same time out of each other's folder;
  // remove_all then clears what an earlier run with the same id may have left.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("scene_files_install_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "scenes");
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the install reads it.
  std::ofstream(dir / "build_order.json") << R"({"scenes": ["One", "One"]})";
  std::ofstream(dir / "assets.json") << R"({"assets": [{"type": "Nope", "name": "n", "desc": {}}]})";
  std::ofstream(dir / "scenes" / "One.json") << R"({"objects": [{"name": "Solo"}]})";

  engine::Engine engine;
  std::string error;
  // Both files are faulty, and the two checks below need both messages in one error: a bad build
  // order must not stop the manifest from being read.
  EXPECT_FALSE(engine::installSceneFiles(engine, dir.string(), error));
  EXPECT_NE(error.find("build_order.json: scenes[1]: "), std::string::npos) << error;
  EXPECT_NE(error.find("assets.json: assets[0] (Nope \"n\"): unknown asset type"), std::string::npos) << error;

  // The builder is set whatever the build order said.
  std::ofstream(dir / "build_order.json") << R"({"scenes": ["One"]})";
  // With the manifest gone the install must still succeed, so assets.json is optional.
  std::filesystem::remove(dir / "assets.json");
  EXPECT_TRUE(engine::installSceneFiles(engine, dir.string(), error)) << error;
  ASSERT_TRUE(engine.loadSceneNow("One")) << engine.lastSceneError();
  EXPECT_NE(engine.find("/Solo"), nullptr);
  std::filesystem::remove_all(dir);
}

}  // namespace
