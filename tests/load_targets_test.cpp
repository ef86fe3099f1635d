// Nothing may strand the player on a scene that does not exist: every scene the
// code loads by name, and every scene a screen reaches by build index, must be in
// the build order, and every scene of the build order must load.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "front_end/level_manager.h"
#include "front_end/main_menu_controller.h"
#include "front_end/mode_selection.h"
#include "front_end/scene_link.h"
#include "front_end/splash.h"
#include "front_end/vehicle_selection.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_files/scene_files.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = MS_SOURCE_DIR;

std::vector<std::string> BuildOrder() {
  engine::Engine game;
  std::string why;
  EXPECT_TRUE(engine::installSceneFiles(game, kSource + "/content", why)) << why;
  return game.buildOrder();
}

// Scene names in the game's code: literals handed to a scene load or a loading
// panel, and the scene-name constants those loads use.
std::vector<std::pair<std::string, std::string>> NamedLoadsInCode() {
  static const std::regex load(R"((?:loadScene|loadSceneNow|LoadingScreen)\(\s*"([^"]*)\")");
  static const std::regex constant(R"(const char\*\s+k\w*Scene\w*\s*=\s*"([^"]*)\")");
  std::vector<std::pair<std::string, std::string>> found;
  for (const char* folder : {"level_play", "rider_track", "front_end", "ads", "effects", "app"}) {
    const fs::path root = fs::path(kSource) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
      if (p.string().find("/tests/") != std::string::npos) continue;
      std::ifstream in(p);
      std::stringstream text;
      text << in.rdbuf();
      const std::string s = text.str();
      for (const std::regex* re : {&load, &constant})
        for (auto it = std::sregex_iterator(s.begin(), s.end(), *re); it != std::sregex_iterator(); ++it)
          found.emplace_back(fs::relative(p, kSource).string(), (*it)[1].str());
    }
  }
  return found;
}

TEST(LoadTargets, EverySceneTheCodeLoadsByNameIsInTheBuildOrder) {
  const std::vector<std::string> order = BuildOrder();
  const std::set<std::string> known(order.begin(), order.end());
  const auto loads = NamedLoadsInCode();
  // The scan itself must see the game's loads, or this test proves nothing.
  ASSERT_FALSE(loads.empty());
  for (const auto& [file, scene] : loads) EXPECT_TRUE(known.count(scene)) << file << " loads \"" << scene << "\"";
}

// Screens that move by build index, and which way.
struct IndexMoves {
  bool forward = false;
  bool back = false;
};

IndexMoves MovesOf(engine::Engine& game) {
  IndexMoves m;
  m.forward = game.findObjectOfType<Splash>(true) || game.findObjectOfType<MainMenuController>(true) ||
              game.findObjectOfType<ModeSelection>(true) || game.findObjectOfType<VehicleSelection>(true);
  m.back = game.findObjectOfType<ModeSelection>(true) || game.findObjectOfType<levelManager>(true) ||
           game.findObjectOfType<VehicleSelection>(true);
  return m;
}

TEST(LoadTargets, EverySceneOfTheBuildOrderLoadsAndHasTheNeighboursItMovesTo) {
  engine::Log::setEcho(false);
  const std::vector<std::string> order = BuildOrder();
  ASSERT_FALSE(order.empty());
  for (size_t i = 0; i < order.size(); ++i) {
    auto store = engine::PrefStore::inMemory();
    engine::Prefs::use(store.get());
    engine::Engine game;
    std::string why;
    ASSERT_TRUE(engine::installSceneFiles(game, kSource + "/content", why)) << why;
    EXPECT_TRUE(game.loadSceneNow(order[i])) << order[i] << ": " << game.lastSceneError();
    const IndexMoves moves = MovesOf(game);
    EXPECT_TRUE(!moves.forward || i + 1 < order.size()) << order[i] << " moves on to the next index, which is missing";
    EXPECT_TRUE(!moves.back || i > 0) << order[i] << " moves back to the previous index, which is missing";
    // Buttons that open a scene by a name written in the scene.
    for (SceneLink* link : game.findObjectsOfType<SceneLink>(true))
      EXPECT_GE(game.buildIndexOf(link->SceneName), 0) << order[i] << " links to \"" << link->SceneName << "\"";
    engine::Prefs::use(nullptr);
  }
}

TEST(LoadTargets, TheChainRunsSplashMenuSelectionsGameplay) {
  const std::vector<std::string> order = BuildOrder();
  ASSERT_GE(order.size(), 5u);
  EXPECT_EQ(order.front(), "Splash");
  EXPECT_EQ(order[1], "02_MainMenu");
  // The item store stands after the chain: nothing moves into it or out of it
  // by build index.
  const auto gameplay = std::find(order.begin(), order.end(), "05_GamePlay");
  ASSERT_NE(gameplay, order.end());
  EXPECT_EQ(std::vector<std::string>(gameplay + 1, order.end()), std::vector<std::string>{"ItemStore"});
  EXPECT_EQ(*(gameplay - 1), "LevelSelection");
  EXPECT_EQ(*(gameplay - 2), "VehicleSelection");
  EXPECT_EQ(*(gameplay - 3), "ModeSelection");
}

}  // namespace
