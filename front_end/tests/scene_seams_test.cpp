// The splash, the loading panel and the demo-or-game switch, on scenes built in code.
#include <gtest/gtest.h>

#include "front_end/loading.h"
#include "front_end/main_menu_controller.h"
#include "front_end/splash.h"
#include "front_end/start_of_the_game.h"
#include "front_end/tests/front_end_fixture.h"
#include "platform/app/application.h"
#include "platform/gfx/sprite.h"
#include "platform/gfx/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using engine::Prefs;
using front_end_test::FrontEndTest;
using front_end_test::Roots;

namespace {

// The build order fixes the indices the tests rely on: Splash is 0, Menu 1 and Modes 2. Scenes are
// registered as builder lambdas and come to life when a test boots them.
class SceneSeams : public FrontEndTest {
 protected:
  SceneSeams() { buildOrder({"Splash", "Menu", "Modes"}); }

  // The time is captured by value because the builder runs later, inside boot, when this call has
  // already returned.
  void splashScene(float sceneTime) {
    scene("Splash", [sceneTime](Roots& roots) {
      auto root = std::make_unique<engine::GameObject>("Splash");
      auto* splash = root->addComponent<Splash>();
      splash->SceneTime = sceneTime;
      splash->textComp = root->createChild("Label")->addComponent<engine::Text>();
      roots.push_back(std::move(root));
    });
  }
  std::string typed() { return engine_.findObjectOfType<Splash>()->textComp->text; }
};

// With a time of 3 the typing ends well before the switch: nothing at 0.15 s, the leading space by
// 0.25 s, the whole text by 2.55 s, and Menu by 3.05 s.
TEST_F(SceneSeams, TheSplashTypesItsTextAndMovesOnAfterItsTime) {
  splashScene(3);
  boot("Splash");
  run(0.15);
  EXPECT_EQ(typed(), "");
  run(0.1);
  EXPECT_EQ(typed(), " ");
  run(2.3);
  EXPECT_EQ(typed(), " LOADING\nPLEASE WAIT\n...");
  EXPECT_EQ(engine_.activeSceneName(), "Splash");
  run(0.5);
  EXPECT_EQ(engine_.activeSceneName(), "Menu");
}

// The scene time wins over the typing: at 0.9 of 1 second fewer than the text's 24 characters are
// there, and by 1.1 s Menu is active.
TEST_F(SceneSeams, AShortSplashMovesOnBeforeTheTextIsComplete) {
  splashScene(1);
  boot("Splash");
  run(0.9);
  const std::string partial = typed();
  EXPECT_FALSE(partial.empty());
  EXPECT_LT(partial.size(), 24u);
  run(0.2);
  EXPECT_EQ(engine_.activeSceneName(), "Menu");
}

class LoadingPanel : public SceneSeams {
 protected:
  // The panel starts hidden and its title has no sprite, so a test can tell that LoadingScreen
  // itself showed the one and set the other.
  LoadingPanel() {
    scene("Menu", [this](Roots& roots) {
      auto root = std::make_unique<engine::GameObject>("Screen");
      auto* loading = root->addComponent<Loading>();
      engine::GameObject* panel = root->createChild("Panel");
      panel->setActive(false);
      loading->LoadingObj = panel;
      loading->LoadingTitile = panel->createChild("Title")->addComponent<engine::Image>();
      loading->LoadingAd = adSprite_;
      roots.push_back(std::move(root));
    });
  }
  // Overrides the reported connection, so the result doesn't depend on the machine that runs the
  // test.
  void online(bool on) {
    engine_.service<engine::Application>().setReachabilityOverride(
        on ? engine::NetworkReachability::ReachableViaLocalAreaNetwork : engine::NetworkReachability::NotReachable);
  }
  Loading& loading() { return *Loading::instance; }

  std::shared_ptr<engine::Sprite> adSprite_ =
      engine::Sprite::fromTexture(std::make_shared<engine::Texture>(96, 24));
};

// A wait of 5 plus the fixed 2 seconds makes 7: Menu is still active at 6.9 s, and build index 2,
// Modes, is active at 7.1 s.
TEST_F(LoadingPanel, LoadsTheSceneTwoSecondsAfterTheGivenWaitWithTheAdTitleOnline) {
  online(true);
  boot("Menu");
  loading().LoadingScreen(2, 5);
  EXPECT_TRUE(loading().LoadingObj->activeSelf());
  EXPECT_EQ(loading().LoadingTitile->sprite, adSprite_);
  run(6.9);
  EXPECT_EQ(engine_.activeSceneName(), "Menu");
  run(0.2);
  EXPECT_EQ(engine_.activeSceneName(), "Modes");
}

// Index 7 lies outside the build order 0 to 2. After 1 + 2 seconds the load fails with one log
// line, the scene stays, and the panel is hidden again so that it doesn't cover the menu.
TEST_F(LoadingPanel, OfflineKeepsTheTitleAndAnUnknownTargetTakesThePanelDown) {
  online(false);
  boot("Menu");
  loading().LoadingScreen(7, 1);
  EXPECT_EQ(loading().LoadingTitile->sprite, nullptr);
  run(3.1);
  EXPECT_EQ(engine_.activeSceneName(), "Menu");
  EXPECT_FALSE(loading().LoadingObj->activeSelf());
  EXPECT_EQ(logCount("no scene at build index 7"), 1);
}

TEST_F(SceneSeams, StartOfTheGameShowsTheDemoUntilItHasBeenPlayed) {
  struct Case {
    int demo;
    bool actual, demoShown;
  };
  // Demo 0 shows the demo and 1 the game; 2 shows neither.
  for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false}}) {
    // Stored before boot, so that the value is in place when the component starts.
    Prefs::setInt("Demo", c.demo);
    scene("Menu", [](Roots& roots) {
      auto root = std::make_unique<engine::GameObject>("Start");
      auto* start = root->addComponent<StartOfTheGame>();
      for (auto* field : {&start->ActualGame, &start->DemoGame}) {
        engine::GameObject* content = root->createChild(field == &start->ActualGame ? "Actual" : "Demo");
        // Both contents start hidden, so whichever is active after boot was switched on by the
        // component.
        content->setActive(false);
        *field = content;
      }
      roots.push_back(std::move(root));
    });
    boot("Menu");
    auto* start = engine_.findObjectOfType<StartOfTheGame>();
    EXPECT_EQ(start->ActualGame->activeSelf(), c.actual) << "Demo = " << c.demo;
    EXPECT_EQ(start->DemoGame->activeSelf(), c.demoShown) << "Demo = " << c.demo;
  }
}

// Both roots carry the controller; the first keeps the instance handle and the second is gone once
// boot returns.
TEST_F(SceneSeams, TheMenuQuitsOnYesAndASecondMenuRemovesItself) {
  scene("Menu", [](Roots& roots) {
    for (const char* name : {"First", "Second"}) {
      auto root = std::make_unique<engine::GameObject>(name);
      root->addComponent<MainMenuController>();
      roots.push_back(std::move(root));
    }
  });
  boot("Menu");
  EXPECT_EQ(engine_.findObjectsOfType<MainMenuController>().size(), 1u);
  EXPECT_EQ(MainMenuController::instance->gameObject()->name, "First");
  MainMenuController::instance->ExitYes();
  EXPECT_TRUE(engine_.quitRequested());
}

}  // namespace
