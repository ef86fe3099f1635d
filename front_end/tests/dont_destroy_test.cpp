/*
 * Checks a music player that survives scene loads and picks its clip by scene. Each of the four
 * scenes carries its own copy of the player, so a load brings a second one in beside the kept one.
 * The tests read the survivor through the static instance and tell restarts apart by play id and
 * position.
 */
#include "front_end/dont_destroy.h"

#include <gtest/gtest.h>

#include "front_end/tests/front_end_fixture.h"

using engine::AudioState;
using engine::Prefs;
using front_end_test::FrontEndTest;
using front_end_test::makeClip;
using front_end_test::Roots;

namespace {

class MusicPlayer : public FrontEndTest {
 protected:
  MusicPlayer() {
    // The three clips have equal length and silent content; the tests tell them apart by pointer.
    menuClip_->name = "menu";
    gameClip_->name = "game";
    sceneClip_->name = "scene";
    for (const char* name : {"01_Splash", "02_MainMenu", "05_GamePlay", "06_GamePlay"})
      scene(name, [this](Roots& roots) {
        auto root = std::make_unique<engine::GameObject>("Music");
        auto* source = root->addComponent<engine::AudioSource>();
        source->clip = sceneClip_;
        auto* player = root->addComponent<DontDestroy>();
        player->MainMenuClip = menuClip_;
        player->GamePlayClip = gameClip_;
        roots.push_back(std::move(root));
      });
    buildOrder({"01_Splash", "02_MainMenu", "05_GamePlay", "06_GamePlay"});
  }
  void load(const std::string& name) {
    engine_.loadScene(name);
    engine_.step(front_end_test::kFrame);  // loads at the end of the frame
    engine_.step(front_end_test::kFrame);  // starts the scene's copy
  }
  // Goes through the kept instance, not a scene lookup, so it gives the surviving player's source
  // after a load.
  engine::AudioSource& source() { return *DontDestroy::instance->audioSource; }

  std::shared_ptr<engine::AudioClip> menuClip_ = makeClip(20);
  std::shared_ptr<engine::AudioClip> gameClip_ = makeClip(20);
  std::shared_ptr<engine::AudioClip> sceneClip_ = makeClip(20);
};

TEST_F(MusicPlayer, StartsKeptAndTakesTheMenuClipInTheMainMenuWithoutPlaying) {
  boot("02_MainMenu");
  ASSERT_TRUE(DontDestroy::instance);
  EXPECT_TRUE(DontDestroy::instance->gameObject()->persistent());
  EXPECT_EQ(source().clip, menuClip_);
  EXPECT_EQ(source().state(), AudioState::Stopped);
}

TEST_F(MusicPlayer, ElsewhereTheSceneClipStays) {
  boot("01_Splash");
  EXPECT_EQ(source().clip, sceneClip_);
}

TEST_F(MusicPlayer, EverySceneLoadRestartsTheTrackByTheMusicSwitch) {
  // Stored before the first boot, so the switch is on for each load that follows.
  Prefs::setInt("Music", 1);
  boot("01_Splash");
  DontDestroy* kept = DontDestroy::instance.get();
  load("02_MainMenu");
  EXPECT_EQ(DontDestroy::instance.get(), kept);
  // The menu scene built its own player, so a count of one shows that the newcomer removed itself.
  EXPECT_EQ(engine_.findObjectsOfType<DontDestroy>().size(), 1u);
  EXPECT_EQ(source().clip, menuClip_);
  EXPECT_TRUE(source().isPlaying());
  EXPECT_FLOAT_EQ(source().volume, 1);

  // Three seconds into a 20 second clip the position is well past 0.1, so a small position after
  // the next load can only come from a restart.
  run(3);
  const uint64_t playId = source().playId();
  load("02_MainMenu");
  EXPECT_GT(source().playId(), playId);
  EXPECT_LT(source().time(), 0.1);

  load("06_GamePlay");
  EXPECT_EQ(source().clip, gameClip_);
  EXPECT_TRUE(source().isPlaying());

  // The gameplay scene of the build order is not the one this player knows.
  load("05_GamePlay");
  EXPECT_EQ(source().clip, gameClip_);
  EXPECT_TRUE(source().isPlaying());
}

TEST_F(MusicPlayer, WithTheMusicOffTheTrackPlaysSilent) {
  Prefs::setInt("Music", 0);
  boot("01_Splash");
  load("02_MainMenu");
  // Music switched off means volume zero, not a stopped source: the track keeps running.
  EXPECT_TRUE(source().isPlaying());
  EXPECT_FLOAT_EQ(source().volume, 0);
  load("05_GamePlay");
  EXPECT_FLOAT_EQ(source().volume, 0);
  EXPECT_EQ(source().state(), AudioState::Playing);
}

}  // namespace
