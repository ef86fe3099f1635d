// The revive offer and its countdown: an offer left alone fails the level.
#include "level_play/tests/gameplay_fixture.h"

namespace gameplay_test {
namespace {

ReviveTimer& Timer(Gameplay& g) { return *g.dialog(gameManager::kReviveDialog)->getComponent<ReviveTimer>(); }

TEST(ReviveOffer, OpensAfterASecondAndFailsTheLevelAfterAboutNineAndAHalf) {
  Gameplay g;
  g.Load();
  g.StartRace();
  gameManager& gm = g.gm();
  gm.OnRevivePopup();
  // The sound is cut at once, while the player object stays visible until the dialog opens a
  // second later.
  EXPECT_FALSE(gm.Player->getComponent<engine::AudioSource>()->enabled());
  EXPECT_TRUE(gm.Player->activeSelf());
  g.Run(0.95);
  EXPECT_FALSE(g.dialog(gameManager::kReviveDialog)->activeSelf());
  // Stops on the frame the dialog appears, so the time taken below is the exact start of the
  // countdown.
  ASSERT_TRUE(g.RunUntil([&] { return g.dialog(gameManager::kReviveDialog)->activeSelf(); }, 0.1));
  EXPECT_FALSE(gm.Player->activeSelf());
  EXPECT_FALSE(gm.hud->activeSelf());
  const double shown = g.engine().time().time;
  g.Run(0.3);
  // The text is the remaining time rounded to the nearest whole number: 9.7 shows as 10 and 8.7 as
  // 9. It reaches 0 with half a second left, which is why the level fails after 9.5 s and not 10.
  EXPECT_EQ(Timer(g).ReviveTimeTxt->text, "10");
  g.Run(1.0);
  EXPECT_EQ(Timer(g).ReviveTimeTxt->text, "9");
  ASSERT_TRUE(g.RunUntil([&] { return gm.isGameOver; }, 10));
  EXPECT_NEAR(g.engine().time().time - shown, 9.5, 0.05);
  EXPECT_EQ(Timer(g).ReviveTimeTxt->text, "0");
  EXPECT_TRUE(g.dialog(gameManager::kLevelFailedDialog)->activeSelf());
  EXPECT_FALSE(g.dialog(gameManager::kReviveDialog)->activeSelf());
  // Not a time-over: the failed dialog keeps its own title.
  EXPECT_EQ(gm.GameOverTitile->sprite, nullptr);
}

TEST(ReviveOffer, CountdownHoldsAtTimeScaleZeroAndWhileRevived) {
  Gameplay g;
  g.Load();
  g.StartRace();
  g.gm().OnRevivePopup();
  // One second passes before the dialog opens, so about one second of the countdown is used and
  // about nine are left.
  g.Run(2);
  const float left = Timer(g).ReviveTime;
  g.engine().time().timeScale = 0;
  g.Run(20);
  EXPECT_FLOAT_EQ(Timer(g).ReviveTime, left);
  g.engine().time().timeScale = 1;
  // Set by hand with time running at 1, so it is the flag alone that holds the countdown.
  g.gm().Revived = true;
  g.Run(20);
  EXPECT_FLOAT_EQ(Timer(g).ReviveTime, left);
  EXPECT_FALSE(g.gm().isGameOver);
  g.gm().Revived = false;
  // The countdown goes on from the nine seconds left, so ten are enough for it to fail the level.
  g.Run(10);
  EXPECT_TRUE(g.gm().isGameOver);
}

TEST(ReviveOffer, ShowingTheDialogAgainStartsTheCountdownAfresh) {
  Gameplay g;
  g.Load();
  g.StartRace();
  g.gm().OnRevivePopup();
  // About four seconds have been counted by now. Showing the dialog again must put the timer back
  // to 10 at once, before another frame runs.
  g.Run(5);
  g.dialog(gameManager::kReviveDialog)->setActive(false);
  g.dialog(gameManager::kReviveDialog)->setActive(true);
  EXPECT_FLOAT_EQ(Timer(g).ReviveTime, 10);
  EXPECT_FALSE(Timer(g).LevelFail);
}

}  // namespace
}  // namespace gameplay_test
