// The countdown: cameras and sounds at their moments, input handed over at 9 s.
#include "level_play/tests/gameplay_fixture.h"

namespace gameplay_test {
namespace {

// Dereferenced without a check, so call it only once the gameplay scene is loaded.
RaceStart& Countdown(Gameplay& g) { return *g.engine().findObjectOfType<RaceStart>(); }

TEST(RaceStart, HidesTheHudUntilItHandsInputOverAtNineSeconds) {
  Gameplay g;
  // Load without StartRace, so the countdown runs by itself from its first moment.
  g.Load();
  gameManager& gm = g.gm();
  // The countdown starts after the controller, whose set-up showed both.
  EXPECT_FALSE(gm.hud->activeSelf());
  EXPECT_FALSE(gm.ControlHuds[0]->enabled());
  EXPECT_TRUE(gm.ControlHuds[1]->enabled());
  g.Run(8.95);
  EXPECT_FALSE(g.bike().acceptsInput);
  EXPECT_FALSE(g.rider().RaceStarted);
  EXPECT_FALSE(gm.IsGameStart);
  EXPECT_FALSE(gm.hud->activeSelf());
  // The runs of 8.95 and 0.1 s lie on either side of the nine-second mark.
  g.Run(0.1);
  // The bike, the rider and the controller each keep their own start flag, and all three must
  // change at the same hand-over.
  EXPECT_TRUE(g.bike().acceptsInput);
  EXPECT_TRUE(g.rider().RaceStarted);
  EXPECT_TRUE(gm.IsGameStart);
  EXPECT_TRUE(gm.hud->activeSelf());
  EXPECT_TRUE(gm.ControlHuds[0]->enabled());
}

TEST(RaceStart, SwapsCamerasWithTheFirstSoundAtFiveAndAHalfSeconds) {
  Gameplay g;
  g.Load();
  RaceStart& rs = Countdown(g);
  // The sounds fall at 5.5, 6.5, 7.5 and 8.5 s. The checks are made at 5.45, 5.55, 6.55, 7.55 and
  // 8.55 s, so each comes just after its sound.
  g.Run(5.45);
  EXPECT_TRUE(rs.StartingCamera->activeSelf());
  EXPECT_FALSE(rs.BikeCamera->enabled());
  EXPECT_FALSE(rs.Fire->activeSelf());
  EXPECT_FALSE(g.gm().RaceStartSFX[0]->isPlaying());
  g.Run(0.1);
  EXPECT_FALSE(rs.StartingCamera->activeSelf());
  EXPECT_TRUE(rs.BikeCamera->enabled());
  EXPECT_TRUE(rs.Fire->activeSelf());
  EXPECT_TRUE(g.gm().RaceStartSFX[0]->isPlaying());
  EXPECT_NEAR(rs.Three->transform().localScale().x, 1, 0.01);
  // Each digit's sound plays when it is fully grown.
  g.Run(1.0);
  EXPECT_TRUE(g.gm().RaceStartSFX[1]->isPlaying());
  EXPECT_NEAR(rs.Two->transform().localScale().x, 1, 0.01);
  EXPECT_FALSE(g.gm().RaceStartSFX[2]->isPlaying());
  g.Run(1.0);
  EXPECT_TRUE(g.gm().RaceStartSFX[2]->isPlaying());
  g.Run(1.0);
  EXPECT_TRUE(g.gm().RaceStartSFX[3]->isPlaying());
  EXPECT_NEAR(rs.Go->transform().localScale().x, 1, 0.01);
  // Now at 9.15 s, just after the hand-over, every digit has shrunk back to nothing.
  g.Run(0.6);
  for (auto* digit : {&rs.One, &rs.Two, &rs.Three, &rs.Go}) EXPECT_FLOAT_EQ((*digit)->transform().localScale().x, 0);
}

}  // namespace
}  // namespace gameplay_test
