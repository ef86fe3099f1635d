// Completion, failure, the end dialogs' buttons and the progression they write.
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "level_play/tests/gameplay_fixture.h"
#include "platform/prefs/pref_store.h"

namespace gameplay_test {
namespace {

// Starts level number `number` (1-based) of `mode` on a store that has played before.
void StartLevel(Gameplay& g, int number, int mode = 0) {
  // The three keys go in before Load, so the scene comes up on the chosen level. Level_Number
  // counts from 1 while gameManager::LevelNumber counts from 0: passing 4 here leaves LevelNumber
  // at 3 after the load.
  Gameplay::SetPref("FirstPlay", 1);
  Gameplay::SetPref("Level_Number", number);
  Gameplay::SetPref("SceneNumber", mode);
  g.Load();
  g.StartRace();
}

// Reads activeInHierarchy, not activeSelf, so a dialog switched on under an inactive parent does
// not count as shown.
bool Shown(Gameplay& g, size_t slot) { return g.dialog(slot)->activeInHierarchy(); }

// Completes the level and lets the completion sequence run to its end.
void Complete(Gameplay& g) {
  g.gm().OnLevelComplete();
  // Both conditions are needed: the flag goes up first, and the slowdown to 0.25 follows as the
  // last step. Stopping at the flag alone would let that step overwrite the time scale a later
  // button press sets. A failed ASSERT leaves only this helper, and the calling test goes on.
  ASSERT_TRUE(g.RunUntil([&] { return g.gm().isLevelCompButRetry && g.timeScale() == 0.25; }, 4));
}

TEST(LevelComplete, PaysCoinsPlusHundredUnlocksTheNextLevelAndSlowsDown) {
  Gameplay g;
  StartLevel(g, 1);
  // Set after the start and before the finish, so the payment has a known base: 40 in cash, 3
  // coins and the fixed 100 make 143.
  Gameplay::SetPref("Cash", 40);
  gameManager& gm = g.gm();
  gm.OnCoinsCount(3);
  gm.OnLevelComplete();
  EXPECT_EQ(gm.gameStatus, GameStatus::LevelComplete);
  EXPECT_EQ(g.timeScale(), 0.5);
  EXPECT_FALSE(gm.hud->activeSelf());
  for (auto& c : gm.ControlHuds) EXPECT_FALSE(c->enabled());
  // The payment is written inside the OnLevelComplete call itself, ahead of the dialog.
  EXPECT_EQ(Gameplay::Pref("Cash"), 143);
  // One second of scaled time at half speed before the dialog.
  g.Run(1.9);
  EXPECT_FALSE(gm.IsCompleted);
  EXPECT_FALSE(Shown(g, gameManager::kLevelCompleteDialog));
  // Run counts unscaled seconds. The 1.9 already run were 0.95 scaled seconds at half speed, and
  // these 0.2 bring the total to 1.05, just past the wait.
  g.Run(0.2);
  EXPECT_TRUE(gm.IsCompleted);
  EXPECT_TRUE(Shown(g, gameManager::kLevelCompleteDialog));
  // Only the camera component is switched off; its object stays active while the level's finish
  // camera takes over the view.
  EXPECT_FALSE(gm.PlayerCamera->getComponent<engine::Camera>()->enabled());
  EXPECT_TRUE(gm.PlayerCamera->activeSelf());
  EXPECT_TRUE(gm.AllLevelsData[0].FinishCam->activeSelf());
  EXPECT_TRUE(gm.RaceFinisSFX->isPlaying());
  // The key joins the mode and the 1-based number of the level just completed, so level 1 of mode
  // 0 writes levels_0_1.
  EXPECT_EQ(Gameplay::Pref("levels_0_1"), 1);
  EXPECT_EQ(Gameplay::Pref("Level_Number"), 2);
  EXPECT_EQ(Gameplay::Pref("Level_Completed"), 0);
  g.Run(0.6);
  EXPECT_EQ(g.timeScale(), 0.25);
  // A second completion in the same attempt does nothing.
  gm.OnLevelComplete();
  g.Run(3);
  // A repeated payment would show as 246, and a repeated unlock would move Level_Number on to 3.
  EXPECT_EQ(Gameplay::Pref("Cash"), 143);
  EXPECT_EQ(Gameplay::Pref("Level_Number"), 2);
}

// Cash is read, added to and written; near the int limits it stops there instead of wrapping.
TEST(LevelComplete, CashStopsAtTheIntLimits) {
  // The sum is cash + coins + 100. INT_MAX - 50 + 3 + 100 would pass the limit by 53, so it is
  // held at INT_MAX. A negative balance is added to in the ordinary way: -200 + 3 + 100 is -97,
  // and INT_MIN simply rises by 100.
  const struct {
    int cash, coins, after;
  } cases[] = {
      {INT_MAX - 50, 3, INT_MAX}, {INT_MAX, 0, INT_MAX}, {-200, 3, -97}, {INT_MIN, 0, INT_MIN + 100}, {0, INT_MAX, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.cash) + " + " + std::to_string(c.coins));
    // A new Gameplay for each row, so no key or scene state carries over from the row before.
    Gameplay g;
    StartLevel(g, 1);
    Gameplay::SetPref("Cash", c.cash);
    g.gm().CoinsPicked = c.coins;
    Complete(g);
    EXPECT_EQ(Gameplay::Pref("Cash"), c.after);
  }
}

// A completed level is a point a damaged save falls back to.
TEST(LevelComplete, ALaterDamagedSaveIsRestoredToTheCompletion) {
  // mkdtemp replaces the six X characters in place, so it needs this writable string, and dir
  // holds the real path afterwards.
  std::string dir = (std::filesystem::temp_directory_path() / "level-end-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    // Declared before g, so the store is destroyed after it. Prefs is only handed the raw pointer,
    // and the store keeps ownership.
    auto store = engine::PrefStore::open(dir);
    Gameplay g;
    engine::Prefs::use(store.get());
    StartLevel(g, 1);
    Gameplay::SetPref("Cash", 40);
    g.gm().OnCoinsCount(3);
    Complete(g);
    Gameplay::SetPref("Cash", 7);  // spent after the copy
    // Detached while the store still exists; leaving it in use would keep a dangling pointer once
    // the block ends.
    engine::Prefs::use(nullptr);
  }
  const std::string file = dir + "/prefs.sqlite";
  // SQLite can replay pages from its write-ahead log, which could put the damaged header right
  // again, so the log goes first. A log that is not there is no error for remove.
  std::filesystem::remove(file + "-wal");
  // Opening with both in and out keeps the existing content, so only the first 16 bytes are
  // overwritten, exactly the length of SQLite's header string. The temporary stream is flushed and
  // closed at the end of the statement, before the store is opened again.
  std::ofstream(file, std::ios::binary | std::ios::in | std::ios::out) << "scrambled header";
  {
    auto restored = engine::PrefStore::open(dir);
    // The balance is 143 and not the later 7, so the values come from the copy made at the
    // completion, not from the last write.
    EXPECT_EQ(restored->getInt("Cash"), 143);
    EXPECT_EQ(restored->getInt("levels_0_1"), 1);
    EXPECT_EQ(restored->getInt("Level_Number"), 2);
  }
  std::filesystem::remove_all(dir);
}

TEST(LevelComplete, ProgressionOfCompletionAndRetry) {
  struct Case {
    int mode, number;           // the level played
    size_t dialog;              // shown on completion
    int numberAfter;            // "Level_Number" after the completion
    const char* unlocked;       // key set to 1 by the completion, or null
    int numberAfterRetry;       // after Retry from that dialog
  };
  // In the first three rows the completion moves Level_Number one up and Retry moves it back: 19
  // becomes 20, then 19 again. Level 20 of mode 1 has no successor, so nothing is unlocked, the
  // number stays at 20, the final dialog opens, and Retry from there writes 10.
  const Case cases[] = {
      {0, 1, gameManager::kLevelCompleteDialog, 2, "levels_0_1", 1},
      {1, 3, gameManager::kLevelCompleteDialog, 4, "levels_1_3", 3},
      {0, 19, gameManager::kLevelCompleteDialog, 20, "levels_0_19", 19},
      {1, 20, gameManager::kFinalLevelDialog, 20, nullptr, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.number));
    Gameplay g;
    // Number 9 is not played by any row, so a change to this key could only be a side effect of
    // completing or retrying another level.
    Gameplay::SetPref("levels_" + std::to_string(c.mode) + "_9", 1);
    StartLevel(g, c.number, c.mode);
    Complete(g);
    EXPECT_TRUE(Shown(g, c.dialog));
    EXPECT_EQ(Gameplay::Pref("Level_Number"), c.numberAfter);
    // The store starts without cash and no coins were picked up, which leaves just the fixed 100.
    EXPECT_EQ(Gameplay::Pref("Cash"), 100);
    if (c.unlocked) {
      EXPECT_EQ(Gameplay::Pref(c.unlocked), 1);
    }
    EXPECT_EQ(g.gm().IsLastLevel, c.dialog == gameManager::kFinalLevelDialog);
    // The level unlocked before stays unlocked whatever the replay.
    EXPECT_EQ(Gameplay::Pref("levels_" + std::to_string(c.mode) + "_9"), 1);
    g.gm().Retry();
    EXPECT_EQ(Gameplay::Pref("Level_Number"), c.numberAfterRetry);
    if (c.unlocked) {
      EXPECT_EQ(Gameplay::Pref(c.unlocked), 1);
    }
  }
}

TEST(LevelComplete, RetryAfterCompletionReplaysTheSameLevelBehindTheLoadingPanel) {
  Gameplay g;
  StartLevel(g, 4);
  Complete(g);
  g.gm().Retry();
  // Retry puts the scale back to 1, so the loading waits below pass at the same rate as the
  // seconds given to Run.
  EXPECT_EQ(g.timeScale(), 1);
  EXPECT_TRUE(g.gm().Loading->activeSelf());
  g.Run(1.9);
  EXPECT_TRUE(g.gm().Player->activeSelf());
  // The player is hidden 2 s after the press and the scene loads at 7 s. The runs add up to 1.9,
  // 2.1, 6.9 and 7.1, one on each side of both moments.
  g.Run(0.2);
  EXPECT_FALSE(g.gm().Player->activeSelf());
  const int loads = g.engine().sceneLoadCount();
  g.Run(4.8);
  EXPECT_EQ(g.engine().sceneLoadCount(), loads);
  g.Run(0.2);
  EXPECT_EQ(g.engine().sceneLoadCount(), loads + 1);
  EXPECT_EQ(g.gm().LevelNumber, 3);
  EXPECT_FALSE(g.gm().isLevelCompButRetry);
  // Retry moves Level_Number back but leaves the unlock from the completion in place.
  EXPECT_EQ(Gameplay::Pref("levels_0_4"), 1);
}

TEST(LevelComplete, NextCyclesTheEnvironmentAndPlaysTheNextLevel) {
  struct Case {
    int env, after;
  };
  // Environments 1, 2 and 3 form a cycle and 0 enters it at 1. A value outside the range, such as
  // 5, is left as it is.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 1}, Case{5, 5}}) {
    SCOPED_TRACE(c.env);
    Gameplay g;
    Gameplay::SetPref("Env", c.env);
    StartLevel(g, 2);
    Complete(g);
    g.gm().Next();
    EXPECT_EQ(Gameplay::Pref("Env"), c.after);
    EXPECT_EQ(g.timeScale(), 1);
    const int loads = g.engine().sceneLoadCount();
    g.Run(7.1);
    ASSERT_EQ(g.engine().sceneLoadCount(), loads + 1);
    // The completion has already written 3 to Level_Number, so the reload gives index 2.
    EXPECT_EQ(g.gm().LevelNumber, 2);
    EXPECT_TRUE(g.level(0, 2)->activeSelf());
  }
}

TEST(LevelComplete, RetryPressedJustBeforeTheSlowMotionStretchesTheLoading) {
  Gameplay g;
  StartLevel(g, 2);
  g.gm().OnLevelComplete();
  // Stops on the frame the flag goes up, before the completion's last step, which is the gap in
  // which a press can be overtaken.
  ASSERT_TRUE(g.RunUntil([&] { return g.gm().isLevelCompButRetry; }, 3));
  g.gm().Retry();
  g.Run(0.6);
  // The completion's last step sets 0.25 after the button's 1.
  EXPECT_EQ(g.timeScale(), 0.25);
  const int loads = g.engine().sceneLoadCount();
  g.Run(10);
  EXPECT_EQ(g.engine().sceneLoadCount(), loads);
  // The seven-second loading wait runs in scaled time. The 10 s before this gave only 2.5 of them
  // at 0.25, and these 19 add 4.75, which makes 7.25 and gets past the wait.
  g.Run(19);
  EXPECT_EQ(g.engine().sceneLoadCount(), loads + 1);
}

TEST(LevelFail, FailsOnceWithWaitsAndSilencesTheListener) {
  Gameplay g;
  StartLevel(g, 5);
  gameManager& gm = g.gm();
  gm.OnLevelFail();
  EXPECT_EQ(gm.gameStatus, GameStatus::GameOver);
  // Unlike a completion, a failure does not slow the game, so the two-second wait before the
  // dialog is two real seconds.
  EXPECT_EQ(g.timeScale(), 1);
  EXPECT_FALSE(gm.hud->activeSelf());
  EXPECT_FALSE(gm.ControlHuds[0]->enabled());
  // Only the first control HUD is switched off on failure, whereas a completion switches off every
  // one.
  EXPECT_TRUE(gm.ControlHuds[1]->enabled());
  g.Run(1.9);
  EXPECT_FALSE(gm.isGameOver);
  EXPECT_FALSE(Shown(g, gameManager::kLevelFailedDialog));
  g.Run(0.2);
  EXPECT_TRUE(gm.isGameOver);
  EXPECT_TRUE(Shown(g, gameManager::kLevelFailedDialog));
  EXPECT_EQ(g.engine().service<engine::Audio>().listenerVolume(), 0);
  // Retry after a failure touches no key.
  const int number = Gameplay::Pref("Level_Number");
  gm.Retry();
  EXPECT_EQ(Gameplay::Pref("Level_Number"), number);
  EXPECT_EQ(Gameplay::Pref("levels_0_5"), 0);
}

TEST(LevelFail, IgnoredAfterCompletionAndAfterTimeOver) {
  {
    Gameplay g;
    StartLevel(g, 2);
    // The status must stay LevelComplete; a failure arriving after the finish may not replace it.
    Complete(g);
    g.gm().OnLevelFail();
    EXPECT_EQ(g.gm().gameStatus, GameStatus::LevelComplete);
  }
  {
    SceneSetup setup;
    // The list is zero-based, so index 1 is level 2. One second lets the timer run out almost at
    // once.
    setup.levels[1].time = 1;
    Gameplay g(setup);
    StartLevel(g, 2);
    ASSERT_TRUE(g.RunUntil([&] { return g.gm().IsTimeOver; }, 2));
    g.gm().OnLevelFail();
    // Running out of time sets IsTimeOver and leaves the status at GamePlaying, so the status
    // alone does not tell that the attempt has ended.
    EXPECT_EQ(g.gm().gameStatus, GameStatus::GamePlaying);
    // Longer than the two-second wait of a failure, so a dialog started by the ignored call would
    // be up by now.
    g.Run(2.5);
    EXPECT_FALSE(Shown(g, gameManager::kLevelFailedDialog));
  }
}

TEST(LevelFail, ImmediateFailureShowsTheTimeOverTitleOnlyWhenTheTimerRanOut) {
  auto timeOver = std::make_shared<engine::Sprite>();
  timeOver->rect = {0, 0, 420, 96};
  for (bool ranOut : {true, false}) {
    SCOPED_TRACE(ranOut);
    Gameplay g;
    StartLevel(g, 3);
    g.gm().TimeOverSprite = timeOver;
    // Set by hand, so the two passes differ in nothing but this flag.
    g.gm().IsTimeOver = ranOut;
    g.gm().OnLevelFailUnscaled();
    // No Run comes before this check: the unscaled variant opens the dialog within the call, and
    // it leaves gameStatus alone where OnLevelFail sets GameOver.
    EXPECT_TRUE(Shown(g, gameManager::kLevelFailedDialog));
    EXPECT_TRUE(g.gm().isGameOver);
    EXPECT_FALSE(g.gm().hud->activeSelf());
    EXPECT_EQ(g.gm().gameStatus, GameStatus::GamePlaying);
    EXPECT_EQ(g.gm().GameOverTitile->sprite == timeOver, ranOut);
  }
}

TEST(LevelComplete, RewardOnTheLastLevelPlaysTheLastLevelAgainInsteadOfPastTheList) {
  Gameplay g;
  StartLevel(g, 20);
  g.gm().OnFailAndRewardComplete();
  // The number is written one past the last level. It is the next load that brings it back into
  // range, as index 19, which is level 20.
  EXPECT_EQ(Gameplay::Pref("Level_Number"), 21);
  EXPECT_EQ(Gameplay::Pref("levels_0_20"), 1);
  g.gm().Menu();
  g.Run(7.1);
  EXPECT_EQ(g.engine().activeSceneName(), "02_MainMenu");
  g.Load();
  EXPECT_EQ(g.gm().LevelNumber, 19);
  EXPECT_TRUE(g.level(0, 19)->activeSelf());
}

TEST(LevelEnd, AMenuTargetOutsideTheBuildOrderLeavesTheDialogUsable) {
  Gameplay g;
  StartLevel(g, 2);
  Complete(g);
  // With only the gameplay scene in the order, the menu cannot be loaded. The wait still runs its
  // full length, then the panel comes down again instead of covering the dialog for good.
  g.engine().setBuildOrder({"05_GamePlay"});
  const int loads = g.engine().sceneLoadCount();
  g.gm().Menu();
  EXPECT_TRUE(g.gm().Loading->activeSelf());
  g.Run(7.1);
  EXPECT_EQ(g.engine().sceneLoadCount(), loads);
  EXPECT_FALSE(g.gm().Loading->activeSelf());
  EXPECT_EQ(engine::Log::count("scene \"02_MainMenu\" is not in the build order"), 1);
  // The gameplay scene is still in the order, so the same dialog can carry on to the next level
  // after the failed press.
  g.gm().Next();
  g.Run(7.1);
  EXPECT_EQ(g.engine().sceneLoadCount(), loads + 1);
}

TEST(ScoreCount, CountsUpToItsTargetAndResumesWhenTheTargetIsRaised) {
  Gameplay g;
  StartLevel(g, 1);
  auto* counter = g.gm().TotalCoinsCountTxt->gameObject()->getComponent<ScoreCount>();
  counter->CountSpeed = 50;
  counter->MaxScore = 100;
  Complete(g);
  // The counter has already moved while Complete ran, so the speed is measured as a difference
  // from here.
  const float before = counter->CurScore;
  // The completion leaves the scale at 0.25. At 1, a CountSpeed of 50 adds about 50 in the next
  // second.
  g.engine().time().timeScale = 1;
  g.Run(1);
  EXPECT_NEAR(counter->CurScore - before, 50, 1.5);
  EXPECT_EQ(g.gm().TotalCoinsCountTxt->text, std::to_string(counter->CurScoretoInt));
  // Three seconds at 50 would give 150, so this reaches the target and shows that the count is
  // held there.
  g.Run(2);
  EXPECT_EQ(counter->CurScoretoInt, 100);
  EXPECT_EQ(g.gm().TotalCoinsCountTxt->text, "100");
  // Raised after the count has stopped. One more second adds about 50, which puts the value
  // strictly between the old target and the new one.
  counter->MaxScore = 200;
  g.Run(1);
  EXPECT_GT(counter->CurScoretoInt, 100);
  EXPECT_LT(counter->CurScoretoInt, 200);
}

TEST(LevelEndSounds, ButtonSoundsIgnoreTheListenerFromCompletionToTheLoadingWait) {
  struct Case {
    int sound;
    bool ignoring;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.sound);
    SceneSetup setup;
    setup.soundService = true;
    Gameplay g(setup);
    Gameplay::SetPref("FirstTime", 1);
    Gameplay::SetPref("Sound", c.sound);
    StartLevel(g, 2);
    SoundsManager& sm = *SoundsManager::instance;
    g.gm().OnLevelComplete();
    for (auto* s : {&sm.ButtonSound, &sm.PlayButtonSound, &sm.N_P_ButtonSound})
      EXPECT_EQ((*s)->ignoreListenerVolume, c.ignoring);
    // This second OnLevelComplete is ignored, so Complete serves only to wait for the end of the
    // sequence.
    Complete(g);
    g.gm().Next();
    // Next clears the flag on all three sounds, whichever way the Sound key is set.
    for (auto* s : {&sm.ButtonSound, &sm.PlayButtonSound, &sm.N_P_ButtonSound}) EXPECT_FALSE((*s)->ignoreListenerVolume);
  }
}

TEST(LevelEndSounds, FailureVibratesAndPlaysTheFailSound) {
  SceneSetup setup;
  setup.soundService = true;
  Gameplay g(setup);
  Gameplay::SetPref("FirstTime", 1);
  Gameplay::SetPref("Vibration", 1);
  StartLevel(g, 2);
  // Taken just before the failure, so the check sees only the vibration that OnLevelFail adds.
  const int before = g.engine().service<engine::Application>().vibrationCount();
  g.gm().OnLevelFail();
  EXPECT_EQ(g.engine().service<engine::Application>().vibrationCount(), before + 1);
  EXPECT_TRUE(SoundsManager::instance->LevelFail_DS->isPlaying());
}

}  // namespace
}  // namespace gameplay_test
