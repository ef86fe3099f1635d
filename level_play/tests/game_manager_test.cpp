// Level set-up, the level timer and its alarm, pause and the HUD counters.
#include "level_play/tests/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// FirstPlay is not stored here, which marks a fresh install: the stored 7 is overwritten with 1
// and index 0 is played.
TEST(GameManagerSetUp, FreshInstallPlaysTheFirstLevelWhateverTheLevelScreenWrote) {
  Gameplay g;
  Gameplay::SetPref("Level_Number", 7);
  g.Load();
  EXPECT_EQ(g.gm().LevelNumber, 0);
  EXPECT_EQ(g.gm().LevelCountTxt->text, "1");
  EXPECT_EQ(Gameplay::Pref("Level_Number"), 1);
  EXPECT_EQ(Gameplay::Pref("FirstPlay"), 1);
  EXPECT_TRUE(g.level(0, 0)->activeSelf());
  EXPECT_FALSE(g.level(0, 7)->activeSelf());
  EXPECT_EQ(g.gm().gameStatus, GameStatus::GamePlaying);
}

// The stored number counts from 1 and the index from 0, held within the twenty levels: 25 would be
// index 24 and becomes 19, while 0 and -4 both become 0. The label shows the index plus 1, not the
// stored number.
TEST(GameManagerSetUp, StoredLevelNumberOutsideTheListPlaysTheNearestLevel) {
  struct Case {
    int stored;
    int index;
    std::string label;
  };
  for (const Case& c : {Case{25, 19, "20"}, Case{21, 19, "20"}, Case{20, 19, "20"}, Case{0, 0, "1"}, Case{-4, 0, "1"}}) {
    SCOPED_TRACE(c.stored);
    Gameplay g;
    // Without this the set-up would take the run for a fresh install and ignore the stored number.
    Gameplay::SetPref("FirstPlay", 1);
    Gameplay::SetPref("Level_Number", c.stored);
    g.Load();
    EXPECT_EQ(g.gm().LevelNumber, c.index);
    EXPECT_EQ(g.gm().LevelCountTxt->text, c.label);
    EXPECT_TRUE(g.level(0, c.index)->activeSelf());
    g.Run(0.5);
  }
}

// Stored level 3 in mode 1 must come out as index 2 under the second mode container, and the level
// data must point at that mode's objects.
TEST(GameManagerSetUp, SwitchesOnTheStoredModeAndPlacesTheRiderAtTheSpawnMarker) {
  Gameplay g;
  Gameplay::SetPref("FirstPlay", 1);
  Gameplay::SetPref("Level_Number", 3);
  Gameplay::SetPref("SceneNumber", 1);
  g.Load();
  gameManager& gm = g.gm();
  EXPECT_TRUE(gm.ModeContainer[1]->activeSelf());
  EXPECT_FALSE(gm.ModeContainer[0]->activeSelf());
  EXPECT_EQ(gm.LevelParent.get(), gm.ModeContainer[1].get());
  EXPECT_TRUE(g.level(1, 2)->activeSelf());
  EXPECT_EQ(gm.AllLevelsData[2].Levels.get(), g.level(1, 2));
  EXPECT_EQ(gm.AllLevelsData[2].LevelsPosition.get(), gm.ModePositionContainer[1]->child(2));
  for (auto& d : gm.Dialogs) EXPECT_FALSE(d->activeSelf());
  EXPECT_FALSE(gm.TimeUi->activeSelf());
  EXPECT_TRUE(gm.Player->activeSelf());
  const Vec3 at = gm.Player->transform().position();
  // The expected place is the spawn marker's: 2 along z and 0.6 above the track.
  EXPECT_FLOAT_EQ(at.z, 2);
  EXPECT_FLOAT_EQ(at.y, kTrackY + 0.6f);
  // The rider tracker got this level's checkpoints, start and finish.
  EXPECT_EQ(g.rider().Cp_Container.get(), gm.AllLevelsData[2].CheckPointContainer.get());
  EXPECT_EQ(g.rider().FinalPoint.get(), gm.AllLevelsData[2].FinishPointContainer.get());
  // The story panel is shown and hidden in the same frame; the typing goes on.
  EXPECT_FALSE(gm.Story->activeSelf());
  EXPECT_EQ(gm.objective_text, "Ride level 3");
  // Typing begins between 0.15 and 0.35 seconds after loading, so the three looks find the text
  // empty, then partial, then whole.
  g.Run(0.15);
  EXPECT_EQ(gm.textComp->text, "");
  g.Run(0.2);
  EXPECT_FALSE(gm.textComp->text.empty());
  EXPECT_LT(gm.textComp->text.size(), gm.objective_text.size());
  g.Run(1.0);
  EXPECT_EQ(gm.textComp->text, "Ride level 3");
}

// Each part is padded to two digits but not cut, so 100 minutes keeps three. The fraction is
// rounded: 45.6 gives 46, 89.5 gives 90 and 0.4 gives 00.
TEST(GameManagerTimer, LabelShowsMinutesSecondsAndTheFractionCounter) {
  struct Case {
    float minutes, seconds, fraction;
    const char* text;
  };
  for (const Case& c : {Case{1, 15, 45.6f, "01:15:46"}, Case{0, 7, 0, "00:07:00"}, Case{0, 0, 89.5f, "00:00:90"},
                        Case{0, 59, 0.4f, "00:59:00"}, Case{100, 0, 12, "100:00:12"}}) {
    EXPECT_EQ(gameManager::TimerText(c.minutes, c.seconds, c.fraction), c.text);
  }
}

// Sets the time of the first level, the one a fresh install plays, so tests using it need no
// stored preferences.
SceneSetup Timed(float seconds) {
  SceneSetup setup;
  setup.levels[0].time = seconds;
  return setup;
}

TEST(GameManagerTimer, StandsStillUntilTheCountdownEndsThenCountsDown) {
  Gameplay g(Timed(80));
  g.Load();
  // The countdown lasts 9 seconds, so at 8.5 the timer must still hold its full 80.
  g.Run(8.5);
  EXPECT_FLOAT_EQ(g.gm().gameTime, 80);
  EXPECT_FALSE(g.gm().TimeUi->activeSelf());
  g.StartRace();
  // The added frame is used up by the next step, leaving 75.5 seconds: 1 minute and 15 whole
  // seconds. The half keeps the label clear of a change of second.
  g.gm().gameTime = 75.5f + static_cast<float>(kFrame);
  g.Frames(1);
  EXPECT_TRUE(g.gm().TimeUi->activeSelf());
  EXPECT_EQ(g.gm().gamePlayTime->text.substr(0, 6), "01:15:");
  EXPECT_FLOAT_EQ(g.gm().minutes, 1);
  EXPECT_FLOAT_EQ(g.gm().seconds, 15);
  // The fraction counter wraps once past 90 and never shows 99.
  for (int i = 0; i < 200; ++i) {
    // Position 6 skips the minutes, the seconds and both colons, leaving the fraction alone.
    g.Frames(1);
    EXPECT_LE(std::stoi(g.gm().gamePlayTime->text.substr(6)), 92);
  }
}

// The alarm starts when ten seconds are left, which a 12-second level reaches after about two,
// hence the 3-second limit. IsTimeLess records that it has come on.
TEST(GameManagerTimer, AlarmComesOnOncePerAttemptEvenAfterMoreTime) {
  Gameplay g(Timed(12));
  g.Load();
  g.StartRace();
  EXPECT_FALSE(g.gm().timeAlarm->activeSelf());
  ASSERT_TRUE(g.RunUntil([&] { return g.gm().timeAlarm->activeSelf(); }, 3));
  EXPECT_LE(g.gm().gameTime, 10);
  EXPECT_GT(g.gm().gameTime, 9.9f);
  EXPECT_TRUE(g.gm().IsTimeLess);
  // Sixty more seconds (the extra-time reward): the alarm goes and does not return.
  g.gm().gameTime = 60;
  g.Frames(1);
  EXPECT_FALSE(g.gm().timeAlarm->activeSelf());
  // Below ten again, yet the alarm must stay off because this attempt has already had it.
  g.gm().gameTime = 9;
  g.Run(1);
  EXPECT_FALSE(g.gm().timeAlarm->activeSelf());
}

// Running out is not yet a failure: the status stays GamePlaying so that the offer can still give
// time back. The bike and its sound stop at once.
TEST(GameManagerTimer, RunningOutOpensTheTimeOverOfferWithTheBikeFrozen) {
  Gameplay g(Timed(3));
  g.Load();
  g.StartRace();
  ASSERT_TRUE(g.RunUntil([&] { return g.gm().IsTimeOver; }, 3.2));
  gameManager& gm = g.gm();
  EXPECT_TRUE(gm.isGameOver);
  EXPECT_EQ(gm.gameStatus, GameStatus::GamePlaying);
  EXPECT_FALSE(gm.timeAlarm->activeSelf());
  EXPECT_FALSE(gm.hud->activeSelf());
  EXPECT_TRUE(gm.Player->getComponent<engine::Rigidbody>()->isKinematic);
  EXPECT_FALSE(gm.Player->getComponent<engine::AudioSource>()->enabled());
  EXPECT_EQ(gm.gamePlayTime->text.substr(0, 5), "00:00");
  // The dialog follows the freeze with a delay, so it is still hidden here and open 1.05 seconds
  // later.
  EXPECT_FALSE(g.dialog(gameManager::kTimeOverDialog)->activeSelf());
  g.Run(1.05);
  EXPECT_TRUE(g.dialog(gameManager::kTimeOverDialog)->activeSelf());
}

// The default set-up gives the level no time limit, so thirty seconds of riding must neither show
// the panel nor end the game.
TEST(GameManagerTimer, LevelWithoutTimerNeverShowsTheTimePanel) {
  Gameplay g;
  g.Load();
  g.StartRace();
  g.Run(30);
  EXPECT_FALSE(g.gm().TimeUi->activeSelf());
  EXPECT_FALSE(g.gm().IsTimeOver);
  EXPECT_FALSE(g.gm().isGameOver);
}

TEST(GameManagerPause, PauseFreezesTheGameAndResumeGivesItBack) {
  Gameplay g(Timed(60));
  g.Load();
  g.StartRace();
  gameManager& gm = g.gm();
  gm.Pause();
  EXPECT_EQ(gm.gameStatus, GameStatus::Pause);
  EXPECT_EQ(g.timeScale(), 0);
  EXPECT_FALSE(gm.IsGameStart);
  EXPECT_TRUE(g.dialog(gameManager::kPauseDialog)->activeSelf());
  EXPECT_FALSE(gm.hud->activeSelf());
  EXPECT_FALSE(gm.Player->activeSelf());
  // Read after pausing, so the three seconds run next must leave it exactly unchanged.
  const float left = gm.gameTime;
  g.Run(3);
  EXPECT_FLOAT_EQ(gm.gameTime, left);
  // A second Pause while paused must change nothing, and so must the second Resume at the end of
  // the test.
  gm.Pause();
  EXPECT_EQ(gm.gameStatus, GameStatus::Pause);
  gm.Resume();
  EXPECT_EQ(gm.gameStatus, GameStatus::GamePlaying);
  EXPECT_EQ(g.timeScale(), 1);
  EXPECT_FALSE(g.dialog(gameManager::kPauseDialog)->activeSelf());
  EXPECT_TRUE(gm.hud->activeSelf());
  EXPECT_TRUE(gm.IsGameStart);
  EXPECT_TRUE(gm.Player->activeSelf());
  g.Run(1);
  // One second of play should take about one off; the 0.9 leaves room for frame rounding.
  EXPECT_LT(gm.gameTime, left - 0.9f);
  gm.Resume();
  EXPECT_EQ(gm.gameStatus, GameStatus::GamePlaying);
}

// Resume sets IsGameStart whether or not the countdown has finished, so the level timer runs while
// the rider still waits for RaceStarted.
TEST(GameManagerPause, PauseDuringTheCountdownFreezesItAndResumeStartsTheTimerEarly) {
  Gameplay g(Timed(60));
  g.Load();
  g.Run(3);
  g.gm().Pause();
  g.Run(10);
  EXPECT_FALSE(g.rider().RaceStarted);
  g.gm().Resume();
  EXPECT_TRUE(g.gm().IsGameStart);
  g.Run(1);
  EXPECT_LT(g.gm().gameTime, 59.1f);
  EXPECT_FALSE(g.rider().RaceStarted);
  // The ten paused seconds do not count: 3 + 1 + 5.2 = 9.2 seconds of running time just passes the
  // 9-second countdown.
  g.Run(5.2);
  EXPECT_TRUE(g.rider().RaceStarted);
}

// Both endings are tried, since each leaves its own status and Pause must overwrite neither.
TEST(GameManagerPause, PauseIsIgnoredAfterTheLevelHasEnded) {
  for (bool complete : {true, false}) {
    SCOPED_TRACE(complete ? "completed" : "failed");
    Gameplay g;
    g.Load();
    g.StartRace();
    if (complete) g.gm().OnLevelComplete();
    else g.gm().OnLevelFail();
    const GameStatus before = g.gm().gameStatus;
    g.gm().Pause();
    EXPECT_EQ(g.gm().gameStatus, before);
    EXPECT_FALSE(g.dialog(gameManager::kPauseDialog)->activeSelf());
  }
}

TEST(GameManagerHud, CoinAndCheckpointLabels) {
  Gameplay g;
  g.Load();
  gameManager& gm = g.gm();
  gm.OnCheckPoint(5, 2);
  EXPECT_EQ(gm.CheckpointText->text, "5 / 2");
  // Three coins and then the checkpoint's bonus of 10 give 13, in the count and on the label
  // alike.
  gm.OnCoinsCount(3);
  gm.OnCoinPickAtCheckPoint();
  EXPECT_EQ(gm.CoinsPicked, 13);
  EXPECT_EQ(gm.CoinsCountTxt->text, "13");
  gm.onControlsHud(false);
  for (auto& c : gm.ControlHuds) EXPECT_FALSE(c->enabled());
  gm.onControlsHud(true);
  for (auto& c : gm.ControlHuds) EXPECT_TRUE(c->enabled());
}

}  // namespace
}  // namespace gameplay_test
