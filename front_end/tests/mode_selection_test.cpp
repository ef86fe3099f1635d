/*
 * Checks the mode selection screen: picking a mode stores it, moves the highlight and opens the
 * Play button, while Play and Back move one step along the build order. Most tests come through a
 * menu scene that holds the sound service; one boots the screen directly to show that it works
 * without. Loads asked for by a button happen at the end of a frame, so each is followed by a
 * step.
 */
#include "front_end/mode_selection.h"

#include <gtest/gtest.h>

#include "front_end/button_pulse.h"
#include "front_end/tests/front_end_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

using engine::Prefs;
using front_end_test::FrontEndTest;
using front_end_test::makeSoundService;
using front_end_test::Roots;

namespace {

class ModeScreen : public FrontEndTest {
 protected:
  ModeScreen() {
    scene("Menu", [](Roots& roots) { roots.push_back(makeSoundService(true)); });
    scene("Modes", [](Roots& roots) {
      auto root = std::make_unique<engine::GameObject>("ModeSelection");
      auto* screen = root->addComponent<ModeSelection>();
      engine::GameObject* play = root->createChild("PlayBtn");
      // Play starts closed and its pulse disabled, so the tests can see that a selection opens
      // both.
      play->addComponent<engine::Button>()->interactable = false;
      play->addComponent<ButtonPulse>()->setEnabled(false);
      screen->PlayBtn = play;
      for (int i = 0; i < 3; ++i) {
        engine::GameObject* mode = root->createChild("Mode" + std::to_string(i));
        mode->addComponent<engine::Button>();
        // Mode 1 starts highlighted: a selection must switch it off, and a refused one must leave
        // it on.
        mode->createChild("Highlight")->setActive(i == 1);
        screen->ModeBtns.emplace_back(mode);
      }
      roots.push_back(std::move(root));
    });
    buildOrder({"Menu", "Modes", "Next"});
  }
  ModeSelection& screen() { return *engine_.findObjectOfType<ModeSelection>(); }
  bool highlighted(int i) { return screen().ModeBtns[static_cast<size_t>(i)]->child(0)->activeSelf(); }
  engine::Button& playButton() { return *screen().PlayBtn->getComponent<engine::Button>(); }
  ButtonPulse& pulse() { return *screen().PlayBtn->getComponent<ButtonPulse>(); }
  // The single step only loads the screen; its components start on the next frame, so a test can
  // still store preferences before that.
  void bootThroughMenu() {
    boot("Menu");
    engine_.loadScene("Modes");
    engine_.step(front_end_test::kFrame);
  }
};

TEST_F(ModeScreen, SelectModeStoresTheModeHighlightsItAndWakesThePlayButton) {
  bootThroughMenu();
  Prefs::setInt("SceneNumber", 2);
  run(0.5);
  // A mode stored on an earlier visit does not open the Play button.
  EXPECT_FALSE(playButton().interactable);
  EXPECT_FALSE(pulse().enabled());

  screen().SelectMode(2);
  EXPECT_EQ(Prefs::getInt("SceneNumber"), 2);
  EXPECT_FALSE(highlighted(0));
  EXPECT_FALSE(highlighted(1));
  EXPECT_TRUE(highlighted(2));
  EXPECT_TRUE(playButton().interactable);
  EXPECT_TRUE(pulse().enabled());
  EXPECT_TRUE(sounds().ButtonSound->isPlaying());

  screen().SelectMode(0);
  EXPECT_EQ(Prefs::getInt("SceneNumber"), 0);
  EXPECT_TRUE(highlighted(0));
  EXPECT_FALSE(highlighted(2));
}

TEST_F(ModeScreen, AModeNumberWithoutAButtonIsRefused) {
  bootThroughMenu();
  Prefs::setInt("SceneNumber", 1);
  screen().SelectMode(3);
  // One index past the last button and one below the first; neither may touch the stored mode, the
  // highlight or the Play button.
  screen().SelectMode(-1);
  EXPECT_EQ(Prefs::getInt("SceneNumber"), 1);
  EXPECT_TRUE(highlighted(1));
  EXPECT_FALSE(playButton().interactable);
}

TEST_F(ModeScreen, PlayGoesToTheNextSceneWithThePlaySound) {
  bootThroughMenu();
  SoundsManager& s = sounds();
  screen().SelectMode(0);
  // Silences the sound of the selection before Play is pressed.
  s.ButtonSound->stop();
  screen().OnPlayBtn();
  EXPECT_TRUE(s.PlayButtonSound->isPlaying());
  engine_.step(front_end_test::kFrame);
  EXPECT_EQ(engine_.activeSceneName(), "Next");
}

TEST_F(ModeScreen, BackButtonAndBackKeyGoToTheSceneBeforeOncePerPress) {
  bootThroughMenu();
  screen().OnBackBtn();
  EXPECT_TRUE(sounds().ButtonSound->isPlaying());
  engine_.step(front_end_test::kFrame);
  EXPECT_EQ(engine_.activeSceneName(), "Menu");

  engine_.loadScene("Modes");
  engine_.step(front_end_test::kFrame);
  auto& input = engine_.service<engine::Input>();
  // The first frame of the reopened screen already sees this press and asks for the menu, which
  // loads at the end of the same frame.
  input.pressKey(engine::KeyCode::Escape);
  engine_.step(front_end_test::kFrame);
  EXPECT_EQ(engine_.activeSceneName(), "Menu");
  // Still held as the mode screen opens again: it stays.
  engine_.loadScene("Modes");
  // One frame loads the screen and two more run it with the key still down, so only a new press
  // may count, not a held key.
  for (int i = 0; i < 3; ++i) engine_.step(front_end_test::kFrame);
  EXPECT_EQ(engine_.activeSceneName(), "Modes");
  // Released at the end, so the key is not left down in the input service.
  input.releaseKey(engine::KeyCode::Escape);
}

TEST_F(ModeScreen, WorksWithoutTheSoundService) {
  boot("Modes");
  // The handle is static and outlives a single test, so this confirms that no earlier service is
  // still reachable through it.
  ASSERT_FALSE(SoundsManager::instance);
  screen().SelectMode(1);
  EXPECT_EQ(Prefs::getInt("SceneNumber"), 1);
  EXPECT_TRUE(playButton().interactable);
  // The first screen of the build order has nothing before it to go back to.
  buildOrder({"Modes", "Next"});
  // Must neither fail nor ask for a scene before the first; the screen stays active after the next
  // frame.
  screen().OnBackBtn();
  engine_.step(front_end_test::kFrame);
  EXPECT_EQ(engine_.activeSceneName(), "Modes");
  screen().OnPlayBtn();
  engine_.step(front_end_test::kFrame);
  EXPECT_EQ(engine_.activeSceneName(), "Next");
}

}  // namespace
