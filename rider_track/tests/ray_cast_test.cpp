// The rider tracker: checkpoints one at a time, the crash ray, hearts and respawn,
// the reset button and the finish.
#include "level_play/tests/gameplay_fixture.h"
#include "rider_track/checkpoint_progress.h"

namespace gameplay_test {
namespace {

// Advances exactly `steps` physics steps.
void PhysicsSteps(Gameplay& g, int steps) {
  // Counts physics steps and not frames, advancing one frame at a time. The result is exact as
  // long as a frame runs no more than one physics step.
  const int64_t until = g.engine().time().physicsStepCount + steps;
  while (g.engine().time().physicsStepCount < until) g.Frames(1);
}

// A level without the countdown, with the race already running.
void Ride(Gameplay& g) {
  g.Load();
  g.Frames(1);
  // With no countdown to start the race, the flags are set by hand, after the level has loaded and
  // run a frame.
  g.rider().RaceStarted = true;
  g.bike().acceptsInput = true;
}

SceneSetup NoCountdown(int checkpoints = 3) {
  SceneSetup setup;
  setup.countdown = false;
  // Applied to each level in the setup, so the count holds whichever one is loaded.
  for (auto& l : setup.levels) l.checkpoints = checkpoints;
  return setup;
}

TEST(RayCastCheckpoints, ShowsOneCheckpointAtATimeAndTheFinishMarkerAfterTheLast) {
  Gameplay g(NoCountdown(3));
  Ride(g);
  RayCast& r = g.rider();
  ASSERT_EQ(r.Cp.size(), 3u);
  EXPECT_TRUE(g.Checkpoint(0)->activeSelf());
  EXPECT_FALSE(g.Checkpoint(1)->activeSelf());
  EXPECT_FALSE(g.Checkpoint(2)->activeSelf());
  EXPECT_EQ(RayCast::instance.get(), &r);

  g.Enter(g.Checkpoint(0));
  EXPECT_EQ(r.CP_Num, 1);
  EXPECT_EQ(r.LastCP.get(), g.Checkpoint(0));
  EXPECT_FALSE(g.Checkpoint(0)->activeSelf());
  // The collider goes off along with the object, so a passed checkpoint cannot be counted again.
  EXPECT_FALSE(g.Checkpoint(0)->getComponent<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(g.Checkpoint(1)->activeSelf());
  EXPECT_TRUE(r.StartPoint->activeSelf());
  EXPECT_TRUE(r.Fx->isPlaying());

  g.Enter(g.Checkpoint(1));
  EXPECT_EQ(r.CP_Num, 2);
  // The start marker outlasts the first checkpoint and disappears with the second of three.
  EXPECT_FALSE(r.StartPoint->activeSelf());
  EXPECT_TRUE(g.Checkpoint(2)->activeSelf());
  EXPECT_FALSE(r.FinalPoint->activeSelf());
  EXPECT_EQ(engine::Log::count("Level Complete"), 0);

  g.Enter(g.Checkpoint(2));
  EXPECT_EQ(r.CP_Num, 3);
  EXPECT_TRUE(r.FinalPoint->activeSelf());
  EXPECT_TRUE(g.gm().LastCPSFX->isPlaying());
  EXPECT_EQ(engine::Log::count("Level Complete"), 1);
  // The last checkpoint only shows the finish; the finish trigger completes.
  EXPECT_EQ(g.gm().gameStatus, GameStatus::GamePlaying);
}

TEST(RayCastCheckpoints, TheHudCountsTheCheckpointsPassed) {
  Gameplay g(NoCountdown(3));
  Ride(g);
  engine::Text* label = g.gm().CheckpointText.get();
  label->gameObject()->addComponent<CheckpointProgress>();
  // The label is refreshed by the frame loop, so a frame has to pass before its text is read.
  g.Frames(1);
  EXPECT_EQ(label->text, "0/3");
  g.Enter(g.Checkpoint(0));
  g.Enter(g.Checkpoint(1));
  g.Frames(1);
  EXPECT_EQ(label->text, "2/3");
}

TEST(RayCastCheckpoints, ASingleCheckpointShowsTheFinishAtOnce) {
  Gameplay g(NoCountdown(1));
  Ride(g);
  // The first checkpoint is also the last, so one entry has to hide the start and show the finish.
  g.Enter(g.Checkpoint(0));
  EXPECT_EQ(g.rider().CP_Num, 1);
  EXPECT_TRUE(g.rider().FinalPoint->activeSelf());
  EXPECT_FALSE(g.rider().StartPoint->activeSelf());
}

TEST(RayCastFinish, SlowsTimeStopsTheBikeAndCompletesOnce) {
  Gameplay g(NoCountdown(2));
  Ride(g);
  GameObject* line = g.FinishTrigger();
  g.Enter(line);
  // 0.25 first, then the completion it calls slows to 0.5 for its first second.
  EXPECT_EQ(g.timeScale(), 0.5);
  EXPECT_TRUE(line->child(0)->activeSelf());
  EXPECT_EQ(g.gm().gameStatus, GameStatus::LevelComplete);
  EXPECT_FALSE(g.bike().acceptsInput);
  EXPECT_TRUE(g.bike().brake);
  // A second entry: the completion ignores it, the time scale and brake are set again.
  g.bike().brake = false;
  g.Enter(line);
  // The value stays at 0.25 because the completion, already done, no longer raises it to 0.5.
  EXPECT_EQ(g.timeScale(), 0.25);
  EXPECT_TRUE(g.bike().brake);
  g.Run(12);
  // Checked after the completion has had 12 s to play out: two entries, one reward.
  EXPECT_EQ(Gameplay::Pref("Cash"), 100);
}

TEST(RayCastCrash, OffTrackTimeAbovePointOneSecondCrashesAndMissesNeitherAddNorClear) {
  // A physics step lasts 0.02 s. Five off-track steps make 0.1, which is not above the limit, and
  // a sixth makes 0.12. With air steps between them, 2 + 3 stays at 0.1 while 3 + 3 crashes; a
  // track step sets the sum back to zero.
  struct Case {
    const char* name;
    std::vector<char> steps;  // t: track, o: off the track, a: in the air (no hit)
    bool crashed;
  };
  const Case cases[] = {
      {"five off-track steps are 0.1 s", {'o', 'o', 'o', 'o', 'o'}, false},
      {"the sixth crashes", {'o', 'o', 'o', 'o', 'o', 'o'}, true},
      {"air steps do not add", {'o', 'o', 'a', 'a', 'a', 'o', 'o', 'o'}, false},
      {"air steps do not clear", {'o', 'o', 'o', 'a', 'a', 'o', 'o', 'o'}, true},
      {"the track clears", {'o', 'o', 'o', 'o', 'o', 't', 'o', 'o', 'o', 'o', 'o'}, false},
      {"a long jump never crashes", std::vector<char>(200, 'a'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case, since the timer, the hearts and the crash flag would carry over.
    Gameplay g(NoCountdown());
    Ride(g);
    // The bike is placed again before each step, so it cannot drift or fall into a different kind
    // of ground.
    for (char s : c.steps) {
      if (s == 't') g.PlaceOnTrack(5);
      if (s == 'o') g.PlaceOffTrack();
      if (s == 'a') g.PlaceInAir();
      PhysicsSteps(g, 1);
    }
    EXPECT_EQ(g.rider().once, c.crashed);
    EXPECT_EQ(g.rider().HealthCounter, c.crashed ? 2 : 3);
  }
}

TEST(RayCastCrash, AFallAfterTheFinishCostsNoHeart) {
  Gameplay g(NoCountdown(1));
  Ride(g);
  g.Enter(g.Checkpoint(0));
  g.Enter(g.FinishTrigger());
  g.PlaceOffTrack();
  // A full second off the track, ten times what a crash needs while racing.
  PhysicsSteps(g, 50);
  EXPECT_FALSE(g.rider().once);
  EXPECT_EQ(g.rider().HealthCounter, 3);
  EXPECT_EQ(g.gm().gameStatus, GameStatus::LevelComplete);
}

TEST(RayCastCrash, NoCrashBeforeTheRaceStarts) {
  Gameplay g(NoCountdown());
  g.Load();
  g.PlaceOffTrack();
  PhysicsSteps(g, 50);
  EXPECT_FALSE(g.rider().once);
  // The time must not even build up, or the bike would crash right after the start.
  EXPECT_FLOAT_EQ(g.rider().ResetTimer, 0);
}

TEST(RayCastCrash, ThreeCrashesCostTwoHeartsThenOpenTheReviveOffer) {
  Gameplay g(NoCountdown());
  Ride(g);
  RayCast& r = g.rider();
  g.Enter(g.Checkpoint(0));
  g.Enter(g.Checkpoint(1));
  const Vec3 respawn = g.Checkpoint(1)->transform().position();
  for (int crash = 1; crash <= 2; ++crash) {
    SCOPED_TRACE(crash);
    g.PlaceOffTrack();
    PhysicsSteps(g, 6);
    EXPECT_TRUE(r.once);
    EXPECT_EQ(r.HealthCounter, 3 - crash);
    // Hearts go out from the end of the list: the first crash turns off index 2, the second index
    // 1.
    EXPECT_FALSE(r.Hearts[static_cast<size_t>(3 - crash)]->enabled());
    EXPECT_TRUE(r.Hearts[0]->enabled());
    EXPECT_TRUE(r.Fire->activeSelf());
    EXPECT_FALSE(g.gm().hud->activeSelf());
    EXPECT_FALSE(r.Control->enabled());
    EXPECT_FALSE(g.bike().acceptsInput);
    EXPECT_TRUE(r.bikeAnimation->crashed);
    // Lying off the track counts no second crash while down.
    PhysicsSteps(g, 20);
    EXPECT_EQ(r.HealthCounter, 3 - crash);
    // With the 20 steps above, about 1.9 s have passed and the bike is still down. The next 0.6 s
    // bring the respawn.
    g.Run(1.5);
    EXPECT_TRUE(r.once);
    g.Run(0.6);
    EXPECT_FALSE(r.once);
    EXPECT_FALSE(r.Fire->activeSelf());
    EXPECT_TRUE(g.gm().hud->activeSelf());
    EXPECT_TRUE(g.bike().acceptsInput);
    EXPECT_FALSE(r.bikeAnimation->crashed);
    EXPECT_NEAR(g.gm().Player->transform().position().z, respawn.z, 1e-3);
    // Checkpoint progress is never reset by a respawn.
    EXPECT_EQ(r.CP_Num, 2);
    EXPECT_TRUE(g.Checkpoint(2)->activeSelf());
    // A respawn by itself brings back neither the controls nor a clear off-track timer; a step on
    // the track is needed for both before the next crash is counted from zero.
    g.PlaceOnTrack(respawn.z);
    PhysicsSteps(g, 1);
    EXPECT_TRUE(r.Control->enabled());
  }
  g.PlaceOffTrack();
  PhysicsSteps(g, 6);
  EXPECT_TRUE(r.once);
  // The third crash leaves the counter at 1 and the last heart lit, and the revive dialog opens
  // instead of a respawn.
  EXPECT_EQ(r.HealthCounter, 1);
  EXPECT_TRUE(r.Hearts[0]->enabled());
  g.Run(1.1);
  EXPECT_TRUE(g.dialog(gameManager::kReviveDialog)->activeSelf());
  EXPECT_FALSE(g.gm().Player->activeSelf());
}

TEST(RayCastCrash, ARespawnStillOffTheTrackCrashesOnItsFirstOffTrackHit) {
  Gameplay g(NoCountdown());
  Ride(g);
  g.Enter(g.Checkpoint(0));
  g.PlaceOffTrack();
  PhysicsSteps(g, 6);
  // In the air the ray hits nothing, so the timer is neither raised nor cleared and keeps its
  // value through the respawn.
  g.PlaceInAir();
  ASSERT_TRUE(g.RunUntil([&] { return !g.rider().once; }, 3));
  EXPECT_GT(g.rider().ResetTimer, 0.1f);
  g.PlaceOffTrack();
  // One step is enough, because the timer is already above 0.1 when the bike comes back.
  PhysicsSteps(g, 1);
  EXPECT_TRUE(g.rider().once);
  EXPECT_EQ(g.rider().HealthCounter, 1);
}

TEST(RayCastRespawn, BeforeTheFirstCheckpointEveryResetGoesBackToTheSpawnMarker) {
  const std::vector<std::string> ways{"crash", "reset button", "health reset"};
  for (const std::string& way : ways) {
    SCOPED_TRACE(way);
    Gameplay g(NoCountdown());
    Ride(g);
    const Vec3 spawn = g.gm().CurrentLevel().LevelsPosition->transform().position();
    // Moves the bike well away first, so that being at the spawn marker afterwards proves a
    // return.
    g.PlaceOnTrack(25);
    PhysicsSteps(g, 1);
    if (way == "crash") {
      g.PlaceOffTrack();
      PhysicsSteps(g, 6);
      g.Run(2.1);
    } else if (way == "reset button") {
      g.rider().ResetOnLastCP();
    } else {
      g.rider().HealthReset();
    }
    const Vec3 at = g.gm().Player->transform().position();
    EXPECT_NEAR(at.x, spawn.x, 1e-3);
    EXPECT_NEAR(at.y, spawn.y, 1e-3);
    EXPECT_NEAR(at.z, spawn.z, 1e-3);
    EXPECT_EQ(g.rider().CP_Num, 0);
  }
}

TEST(RayCastRespawn, ManualResetCostsNoHeartAndKeepsTheCheckpoints) {
  Gameplay g(NoCountdown());
  Ride(g);
  g.Enter(g.Checkpoint(0));
  g.Enter(g.Checkpoint(1));
  g.PlaceOnTrack(60);
  g.rider().ResetOnLastCP();
  EXPECT_NEAR(g.gm().Player->transform().position().z, g.Checkpoint(1)->transform().position().z, 1e-3);
  EXPECT_EQ(g.rider().HealthCounter, 3);
  EXPECT_EQ(g.rider().CP_Num, 2);
  EXPECT_EQ(g.rider().LastCP.get(), g.Checkpoint(1));
  EXPECT_TRUE(g.Checkpoint(2)->activeSelf());
  EXPECT_TRUE(g.gm().Player->activeSelf());
  EXPECT_TRUE(g.bike().acceptsInput);
}

TEST(RayCastRespawn, HealthResetRefillsTheHeartsAtTheLastCheckpoint) {
  Gameplay g(NoCountdown());
  Ride(g);
  g.Enter(g.Checkpoint(0));
  // The first two crashes respawn within the 2.1 s. The third does not, which leaves one heart and
  // the bike still down for the reset to repair.
  for (int crash = 0; crash < 3; ++crash) {
    g.PlaceOffTrack();
    PhysicsSteps(g, 6);
    g.Run(2.1);
  }
  ASSERT_EQ(g.rider().HealthCounter, 1);
  ASSERT_TRUE(g.rider().once);
  // Has to undo the crash itself as well as refill the hearts: the flag, the fire and the blocked
  // input are all checked with no further step.
  g.rider().HealthReset();
  EXPECT_EQ(g.rider().HealthCounter, 3);
  EXPECT_FALSE(g.rider().once);
  for (auto& h : g.rider().Hearts) EXPECT_TRUE(h->enabled());
  EXPECT_FALSE(g.rider().Fire->activeSelf());
  EXPECT_TRUE(g.bike().acceptsInput);
  EXPECT_NEAR(g.gm().Player->transform().position().z, g.Checkpoint(0)->transform().position().z, 1e-3);
}

}  // namespace
}  // namespace gameplay_test
