/*
 * Checks the level selection screen: which levels are open, which container shows, where the list
 * scrolls, and the timed wait that leads into gameplay. Tests store preferences first and then
 * call open, which passes through a menu scene so that the sound service exists when the screen
 * starts. After that they press the screen's methods directly and step frames to watch the result.
 */
#include "front_end/level_manager.h"

#include <gtest/gtest.h>

#include "front_end/tests/front_end_fixture.h"
#include "platform/app/application.h"
#include "platform/gfx/texture.h"
#include "platform/ui/rect_layout.h"

using engine::Prefs;
using front_end_test::FrontEndTest;
using front_end_test::makeSoundService;
using front_end_test::Roots;

namespace {

constexpr int kModes = 2;
constexpr int kLevels = 20;

class LevelScreen : public FrontEndTest {
 protected:
  LevelScreen() {
    // Only the menu carries the sound service, and it is also the scene that the back button
    // returns to.
    scene("Menu", [this](Roots& roots) {
      roots.push_back(makeSoundService(true));
    });
    scene("LevelSelection", [this](Roots& roots) { roots.push_back(makeScreen()); });
    buildOrder({"Menu", "LevelSelection", "05_GamePlay"});
  }

  // Builds two hidden containers of 20 level buttons, each with a lock as its only child, plus the
  // previews, loading panel and scroll bar the screen refers to.
  std::unique_ptr<engine::GameObject> makeScreen() {
    auto root = std::make_unique<engine::GameObject>("LevelSelection");
    auto* screen = root->addComponent<levelManager>();
    // Copied at build time, so a test must change the fixture's value before it calls open.
    screen->gamePlayScenes = gamePlayScenes_;
    for (int m = 0; m < kModes; ++m) {
      engine::GameObject* container = root->createChild("Mode" + std::to_string(m));
      container->setActive(false);
      for (int i = 0; i < kLevels; ++i) {
        engine::GameObject* level = container->createChild("Level" + std::to_string(i + 1));
        level->addComponent<engine::Button>();
        level->createChild("Lock");
      }
      screen->LevelBtnsContainer.emplace_back(container);
    }
    // The scene's own choice is the second container, so a test can tell it from the first one and
    // from the container of mode 0.
    screen->LevelContainer = screen->LevelBtnsContainer[1];
    // Only sized here. The screen fills the entries at start from the container it shows, which
    // the tests check.
    screen->levelButton.resize(kLevels);
    for (const char* env : {"DirtVideo", "SnowVideo", "RainVideo"}) root->createChild(env)->setActive(false);
    screen->DirtVideo = root->find("DirtVideo");
    screen->SnowVideo = root->find("SnowVideo");
    screen->RainVideo = root->find("RainVideo");
    engine::GameObject* loading = root->createChild("Loading");
    loading->setActive(false);
    screen->Loading = loading;
    engine::GameObject* title = loading->createChild("Title");
    // As wide and high as the title sprite, so a change to 640 shows that the layout followed the
    // ad sprite.
    title->addComponent<engine::RectLayout>()->setSize(400, 100);
    auto* image = title->addComponent<engine::Image>();
    image->sprite = titleSprite_;
    screen->LoadingTitile = image;
    screen->LoadingAd = adSprite_;
    auto* bar = root->createChild("ScrollBar")->addComponent<engine::Scrollbar>();
    bar->value = 0.1f;
    screen->ThisScrolBar = bar;
    return root;
  }

  // Safe to repeat within a test: each call boots the menu again and builds a new screen from the
  // current preferences.
  void open() {
    boot("Menu");
    engine_.loadScene("LevelSelection");
    engine_.step(front_end_test::kFrame);  // loads at the end of the frame
    engine_.step(front_end_test::kFrame);  // starts the screen
  }
  levelManager& screen() { return *engine_.findObjectOfType<levelManager>(); }
  engine::GameObject& container(int mode) { return *screen().LevelBtnsContainer[static_cast<size_t>(mode)]; }
  engine::GameObject& level(int mode, int i) { return *container(mode).child(static_cast<size_t>(i)); }
  // Reads which levels can be pressed, and checks on the way that each button and its lock
  // disagree: an open level shows no lock, a closed one does.
  std::vector<bool> openLevels(int mode) {
    std::vector<bool> out;
    for (int i = 0; i < kLevels; ++i) {
      bool interactable = level(mode, i).getComponent<engine::Button>()->interactable;
      bool lockShown = level(mode, i).child(0)->activeSelf();
      EXPECT_NE(interactable, lockShown) << "level " << i + 1;
      out.push_back(interactable);
    }
    return out;
  }
  // The texture is left empty; the tests compare the sprite pointer and the width of its
  // rectangle.
  static std::shared_ptr<engine::Sprite> sprite(const char* name, float w, float h) {
    auto texture = std::make_shared<engine::Texture>();
    auto s = std::make_shared<engine::Sprite>();
    s->name = name;
    s->texture = texture;
    s->rect = {0, 0, w, h};
    return s;
  }

  int gamePlayScenes_ = 1;
  std::shared_ptr<engine::Sprite> titleSprite_ = sprite("LoadingTitle", 400, 100);
  std::shared_ptr<engine::Sprite> adSprite_ = sprite("LoadingAd", 640, 200);
};

TEST_F(LevelScreen, FirstVisitOfAModeOpensOnlyLevelOne) {
  Prefs::setInt("SceneNumber", 1);
  open();
  // The screen itself writes the unlock key of the first level, and only for the stored mode.
  EXPECT_EQ(Prefs::getInt("levels_1_0"), 1);
  EXPECT_FALSE(store_->hasKey("levels_0_0"));
  std::vector<bool> expected(kLevels, false);
  expected[0] = true;
  EXPECT_EQ(openLevels(1), expected);
  EXPECT_TRUE(container(1).activeSelf());
  EXPECT_FALSE(container(0).activeSelf());
  // Entry 4 is the fifth button of the container on show.
  EXPECT_EQ(screen().levelButton[4].get(), level(1, 4).getComponent<engine::Button>());
}

TEST_F(LevelScreen, OnlyUnlockKeysOfOneOpenLevels) {
  Prefs::setInt("SceneNumber", 0);
  // The last number of a key counts from zero, so levels_0_3 opens the fourth button. The values 2
  // and -1 leave their levels closed, and the key of mode 1 has no effect on mode 0.
  Prefs::setInt("levels_0_3", 1);
  Prefs::setInt("levels_0_4", 2);
  Prefs::setInt("levels_0_5", -1);
  Prefs::setInt("levels_1_6", 1);
  open();
  std::vector<bool> expected(kLevels, false);
  // Entry 0 is open although the test never stored its key, because the screen writes it.
  expected[0] = expected[3] = true;
  EXPECT_EQ(openLevels(0), expected);
}

TEST_F(LevelScreen, ContainerChoiceFollowsGamePlayScenes) {
  struct Case {
    int gamePlayScenes, mode, shown;
  };
  // 0 always shows the first container, 1 the mode's, anything else the scene's own (mode 1 here).
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{1, 1, 1}, Case{2, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.gamePlayScenes << " mode " << c.mode);
    gamePlayScenes_ = c.gamePlayScenes;
    Prefs::setInt("SceneNumber", c.mode);
    open();
    EXPECT_TRUE(container(c.shown).activeSelf());
    EXPECT_FALSE(container(1 - c.shown).activeSelf());
    EXPECT_EQ(screen().LevelContainer.get(), &container(c.shown));
    EXPECT_EQ(screen().levelButton[0].get(), level(c.shown, 0).getComponent<engine::Button>());
    // The unlock keys are those of the stored mode whichever container shows.
    EXPECT_EQ(Prefs::getInt("levels_" + std::to_string(c.mode) + "_0"), 1);
  }
}

TEST_F(LevelScreen, AStoredModeWithoutAContainerKeepsTheScenesChoice) {
  Prefs::setInt("SceneNumber", 7);
  open();
  EXPECT_TRUE(container(1).activeSelf());
  // The key is written for mode 7 even though there is no container to show for it.
  EXPECT_EQ(Prefs::getInt("levels_7_0"), 1);
}

TEST_F(LevelScreen, TheListScrollsTowardsTheCurrentLevel) {
  struct Case {
    int level;
    float value;
  };
  // Every level open, so the stored one stands; one outside the list becomes the
  // furthest open level, 20.
  for (int m = 0; m < kModes; ++m)
    for (int i = 0; i < kLevels; ++i) Prefs::setInt("levels_" + std::to_string(m) + "_" + std::to_string(i), 1);
  // The cases sit on the edges of the bands: up to 5 gives 0.1, 6 to 10 gives 0.33, 11 to 15 gives
  // 0.66 and from 16 on 0.99. Levels 0 and 40 lie outside the list, become 20 and so land in the
  // last band.
  for (const Case& c : {Case{0, 0.99f}, Case{5, 0.1f}, Case{6, 0.33f}, Case{10, 0.33f}, Case{11, 0.66f},
                        Case{15, 0.66f}, Case{16, 0.99f}, Case{40, 0.99f}}) {
    SCOPED_TRACE(c.level);
    Prefs::setInt("Level_Number", c.level);
    open();
    EXPECT_FLOAT_EQ(screen().ThisScrolBar->value, c.value);
  }
}

TEST_F(LevelScreen, ButtonsStoreTheLevelAndTheEnvironment) {
  open();
  SoundsManager& s = sounds();
  screen().levelSetting(7);
  EXPECT_EQ(Prefs::getInt("Level_Number"), 7);
  EXPECT_TRUE(s.ButtonSound->isPlaying());
  // Stopped so that the check after the next press can only see a sound which that press started.
  s.ButtonSound->stop();
  screen().Environmetn(3);
  EXPECT_EQ(Prefs::getInt("Env"), 3);
  // Choosing an environment stores it without the button sound.
  EXPECT_FALSE(s.ButtonSound->isPlaying());
}

TEST_F(LevelScreen, PlayRunsTheLoadingWaitIntoTheGameplayScene) {
  // Set before the screen opens, so the result does not depend on the network of the machine
  // running the test.
  engine_.service<engine::Application>().setReachabilityOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  open();
  levelManager& s = screen();
  // Only chooses the preview; the checks after the press show it active and another one still
  // hidden.
  s.SetVideo(s.SnowVideo.get());
  s.NextSceneBtn();
  EXPECT_TRUE(sounds().PlayButtonSound->isPlaying());
  EXPECT_TRUE(s.SnowVideo->activeSelf());
  EXPECT_FALSE(s.DirtVideo->activeSelf());

  // Brackets the first wait: the loading panel is hidden at 5.95 seconds and shown by 6.05.
  run(5.95);
  EXPECT_FALSE(s.Loading->activeSelf());
  run(0.1);
  EXPECT_TRUE(s.Loading->activeSelf());
  EXPECT_EQ(s.LoadingTitile->sprite, adSprite_);
  EXPECT_FLOAT_EQ(s.LoadingTitile->gameObject()->getComponent<engine::RectLayout>()->sizeDelta.x, 640);

  // Brackets the second wait: at 12.9 seconds the selection scene is still active, and by 13.0
  // gameplay has loaded.
  run(6.85);
  EXPECT_EQ(engine_.activeSceneName(), "LevelSelection");
  run(0.1);
  EXPECT_EQ(engine_.activeSceneName(), "05_GamePlay");
}

TEST_F(LevelScreen, OfflineTheTitleStaysAndNoPreviewWasChosen) {
  engine_.service<engine::Application>().setReachabilityOverride(engine::NetworkReachability::NotReachable);
  open();
  levelManager& s = screen();
  s.NextSceneBtn();
  // The loop holds pointers to the handles, so each video takes two dereferences.
  for (auto* video : {&s.DirtVideo, &s.SnowVideo, &s.RainVideo}) EXPECT_FALSE((*video)->activeSelf());
  run(6.1);
  EXPECT_TRUE(s.Loading->activeSelf());
  // Without a network the panel still opens on time, but the title keeps its sprite and its width
  // of 400.
  EXPECT_EQ(s.LoadingTitile->sprite, titleSprite_);
  EXPECT_FLOAT_EQ(s.LoadingTitile->gameObject()->getComponent<engine::RectLayout>()->sizeDelta.x, 400);
  run(7);
  EXPECT_EQ(engine_.activeSceneName(), "05_GamePlay");
}

TEST_F(LevelScreen, TheWaitStandsStillWhileTimeIsStopped) {
  open();
  screen().NextSceneBtn();
  // Only scaled time counts: 10.5 and 2.6 seconds make 13.1, enough for the wait of about 13. Had
  // the 5 stopped seconds counted, the scene would have changed during them.
  run(10.5);
  engine_.time().timeScale = 0;
  run(5);
  EXPECT_EQ(engine_.activeSceneName(), "LevelSelection");
  engine_.time().timeScale = 1;
  run(2.6);
  EXPECT_EQ(engine_.activeSceneName(), "05_GamePlay");
}

TEST_F(LevelScreen, TwoPressesStartTwoWaitsAndTheFirstLoads) {
  open();
  screen().NextSceneBtn();
  run(1);
  screen().NextSceneBtn();
  // Now 13.05 seconds after the first press but only 12.05 after the second, so the load comes
  // from the first wait.
  run(12.05);
  EXPECT_EQ(engine_.activeSceneName(), "05_GamePlay");
  // The three loads are the menu, the selection screen and gameplay. Two more seconds pass the
  // point where the second wait would have ended, and the count stays the same.
  EXPECT_EQ(engine_.sceneLoadCount(), 3);
  run(2);
  EXPECT_EQ(engine_.sceneLoadCount(), 3);
}

TEST_F(LevelScreen, BackGoesToTheSceneBefore) {
  open();
  screen().BackSceneBtn();
  EXPECT_TRUE(sounds().ButtonSound->isPlaying());
  // The requested load takes effect at the end of this frame.
  engine_.step(front_end_test::kFrame);
  EXPECT_EQ(engine_.activeSceneName(), "Menu");
}

}  // namespace
