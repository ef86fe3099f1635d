// Rides in the real gameplay scene: recorded as they are ridden, replayed bit for
// bit in fresh runs, and kept as the level's best with splits, times and medals.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "level_play/game_manager.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_files/scene_files.h"
#include "front_end/medals.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "replays/ride_archive.h"
#include "replays/ride_ghost.h"
#include "replays/ride_player.h"
#include "replays/ride_recorder.h"
#include "rider_track/ray_cast.h"

namespace {

// Each step in these tests passes this same sixtieth of a second, so frame counts read as time: 60
// * 60 frames make a minute.
constexpr double kFrame = 1.0 / 60;

// One application run on its own in-memory store, booted like the game.
struct GameRun {
  // Prefs gets a bare pointer to this store, so the run has to own it for as long as Prefs points
  // there.
  std::unique_ptr<engine::PrefStore> store = engine::PrefStore::inMemory();
  std::unique_ptr<engine::Engine> game;

  // The order matters: Prefs gets its store before the engine exists, and the platform is set
  // before the first scene loads. The checks are EXPECT because gtest's ASSERT macros return from
  // the function, which a constructor does not allow.
  GameRun() {
    engine::Log::setEcho(false);
    engine::Prefs::use(store.get());
    game = std::make_unique<engine::Engine>();
    game->service<engine::Application>().setPlatformOverride(engine::kPlatformDesktopLinux);
    std::string why;
    EXPECT_TRUE(engine::installSceneFiles(*game, std::string(MS_SOURCE_DIR) + "/content", why)) << why;
    EXPECT_TRUE(game->loadSceneNow(game->buildOrder().front())) << game->lastSceneError();
    game->step(kFrame);
  }
  // The engine is torn down first, while Prefs still has a live store behind it. Prefs then lets
  // go of the pointer before the store member is destroyed.
  ~GameRun() {
    game.reset();
    engine::Prefs::use(nullptr);
  }

  // Level 1 of Sky Stunts on full throttle, braking hard for `brakeSeconds` after
  // the first checkpoint; the ride as its recorder kept it.
  Ride ride(double brakeSeconds) {
    // Written before the load, and again on each call, so a second ride in the same run starts
    // from the same mode and level whatever the ride before left there.
    engine::Prefs::setInt("FirstPlay", 1);
    engine::Prefs::setInt("ConsentSet", 1);
    engine::Prefs::setInt("Demo", 1);
    engine::Prefs::setInt("SceneNumber", 0);
    engine::Prefs::setInt("Level_Number", 1);
    EXPECT_TRUE(game->loadSceneNow("05_GamePlay")) << game->lastSceneError();
    auto& input = game->service<engine::Input>();
    double braked = 0;
    // Gives up after 3600 frames. A ride cut off here is still returned, so callers that need a
    // finish check `finished` themselves.
    for (int frame = 0; frame < 60 * 60; ++frame) {
      game->step(kFrame);
      const gameManager* gm = gameManager::instance.get();
      const RayCast* rider = RayCast::instance.get();
      if (gm && gm->gameStatus == GameStatus::LevelComplete) break;
      if (!gm || !rider) continue;
      // `braked` adds up the time the brake was held: 1.5 seconds hold it for about 90 frames, and
      // 0 never brakes since 0 < 0 is false.
      const bool brake = rider->CP_Num >= 1 && braked < brakeSeconds;
      if (brake) braked += kFrame;
      // Set after the step, so the controls count from the next one. Throttle and brake exclude
      // each other.
      input.setControlHeld(engine::VehicleControl::Throttle, rider->RaceStarted && !brake, engine::kControlSourceQa);
      input.setControlHeld(engine::VehicleControl::Brake, brake, engine::kControlSourceQa);
    }
    // Without this the last throttle or brake would still be held for whatever the test runs next
    // in this engine.
    input.releaseControls(engine::kControlSourceQa);
    EXPECT_TRUE(RideRecorder::instance);
    // Returned by value, so the ride can outlive its recorder and even the whole GameRun.
    return RideRecorder::instance ? RideRecorder::instance->ride() : Ride{};
  }

  // Looks up the current instance at each call, so tests ask again after another ride instead of
  // keeping a reference across a scene load.
  const RideRecorder& recorder() const { return *RideRecorder::instance; }
};

TEST(Replay, ARecordedRideReplaysBitForBitInFreshRuns) {
  Ride recorded;
  {
    // The recording run ends with this scope, so the replays below share neither engine nor store
    // with it.
    GameRun run;
    recorded = run.ride(0);
  }
  ASSERT_TRUE(recorded.finished);
  // A very short ride would let the comparisons below pass with hardly anything compared.
  ASSERT_GT(recorded.poses.size(), 300u);
  EXPECT_EQ(recorded.controls.size(), recorded.poses.size());
  // The replays play the ride read back from text but are compared with the one in memory, so
  // anything lost or rounded in writing shows up as a difference.
  std::string text = writeRide(recorded), why;
  Ride fromFile;
  ASSERT_TRUE(readRide(text, fromFile, why)) << why;

  for (int attempt = 0; attempt < 2; ++attempt) {
    GameRun run;
    ReplayOutcome out;
    ASSERT_TRUE(playRide(*run.game, fromFile, out, why)) << why;
    EXPECT_TRUE(out.ride.finished);
    EXPECT_EQ(out.ride.finish, recorded.finish);
    EXPECT_EQ(out.ride.time(), recorded.time());
    EXPECT_EQ(out.ride.hearts, recorded.hearts);
    EXPECT_EQ(out.ride.coins, recorded.coins);
    EXPECT_EQ(out.ride.splits, recorded.splits);
    // Equal sizes come first because the loop indexes both lists. The loop asserts, so it stops at
    // the first step that differs and names it.
    ASSERT_EQ(out.ride.poses.size(), recorded.poses.size());
    for (size_t i = 0; i < recorded.poses.size(); ++i)
      ASSERT_TRUE(out.ride.poses[i] == recorded.poses[i]) << "attempt " << attempt << ", step " << i;
    EXPECT_EQ(out.ride.posesDigest(), recorded.posesDigest());
  }
}

// Three rides share one run and thus one store: braking 1.5 s sets the first best, no braking
// beats it, and 2.5 s must fail to.
TEST(Replay, TheBestRideKeepsItsTimeAndSplitsShowTheGap) {
  GameRun run;
  // Mode 0 and level 1 match the SceneNumber and Level_Number that ride() sets.
  const std::string bestKey = Medals::BestTimeKey(0, 1);
  const Ride slow = run.ride(1.5);
  ASSERT_TRUE(slow.finished);
  // The ride's time is narrowed to float first, as the preference holds a float.
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat(bestKey), static_cast<float>(slow.time()));
  EXPECT_FALSE(run.recorder().NewRecord->activeSelf()) << "a first finish beats no record";
  EXPECT_EQ(run.recorder().RideTimeText->text, "TIME " + Medals::Clock(slow.time()));

  const Ride fast = run.ride(0);
  ASSERT_TRUE(fast.finished);
  // Everything after this rests on the second ride really being faster, so the test stops here if
  // it is not.
  ASSERT_LT(fast.time(), slow.time());
  EXPECT_TRUE(run.recorder().NewRecord->activeSelf());
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat(bestKey), static_cast<float>(fast.time()));
  EXPECT_GE(engine::Prefs::getInt(Medals::MedalKey(0, 1)), Medals::Bronze);
  const auto best = run.game->perRun<RideArchive>().load(0, 1, RideArchive::Kind::Best);
  ASSERT_TRUE(best);
  EXPECT_EQ(best->finish, fast.finish);

  // A slower ride leaves the best alone, and its splits show it behind.
  engine::Prefs::setInt("Level_Number", 1);
  const Ride slower = run.ride(2.5);
  EXPECT_GT(slower.time(), fast.time());
  EXPECT_FALSE(run.recorder().NewRecord->activeSelf());
  EXPECT_FLOAT_EQ(engine::Prefs::getFloat(bestKey), static_cast<float>(fast.time()));
  EXPECT_EQ(run.recorder().BestTimeText->text, "BEST " + Medals::Clock(fast.time()));
  // The last ride is kept whatever its time, unlike the best.
  const auto last = run.game->perRun<RideArchive>().load(0, 1, RideArchive::Kind::Last);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->finish, slower.finish);
}

TEST(Replay, ASplitIsGreenAheadOfTheBestAndRedBehindIt) {
  // In the first case the best ride braked for 2 s and the new one does not, so the split reads
  // ahead, with '-' in green. The second case swaps them.
  struct Case {
    double bestBrake, rideBrake;
    char sign;
    bool green;
  } cases[] = {{2, 0, '-', true}, {0, 2, '+', false}};
  for (const Case& c : cases) {
    // Each case gets its own store, or the best ride of the first would still stand in the second.
    GameRun run;
    run.ride(c.bestBrake);
    // The second split of the next ride, braking after its first checkpoint.
    engine::Prefs::setInt("Level_Number", 1);
    // This ride is stepped here rather than through ride(), because it has to stop at the second
    // split while its text is still up.
    ASSERT_TRUE(run.game->loadSceneNow("05_GamePlay"));
    auto& input = run.game->service<engine::Input>();
    const RideRecorder* recorder = nullptr;
    double braked = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
      run.game->step(kFrame);
      recorder = RideRecorder::instance.get();
      const RayCast* rider = RayCast::instance.get();
      if (!recorder || !rider) continue;
      if (recorder->ride().splits.size() == 2) break;
      const bool brake = rider->CP_Num >= 1 && braked < c.rideBrake;
      if (brake) braked += kFrame;
      input.setControlHeld(engine::VehicleControl::Throttle, rider->RaceStarted && !brake, engine::kControlSourceQa);
      input.setControlHeld(engine::VehicleControl::Brake, brake, engine::kControlSourceQa);
    }
    input.releaseControls(engine::kControlSourceQa);
    ASSERT_EQ(recorder->ride().splits.size(), 2u);
    const engine::Text& split = *recorder->SplitText;
    EXPECT_TRUE(split.gameObject()->activeSelf());
    EXPECT_NE(split.text.find("CHECKPOINT 2"), std::string::npos) << split.text;
    EXPECT_NE(split.text.find(c.sign), std::string::npos) << split.text;
    // Only the balance of green against red is tested, so the exact shades are free to change.
    EXPECT_EQ(split.color.g > split.color.r, c.green) << split.text;
    // It goes after two seconds.
    for (int frame = 0; frame < 130; ++frame) run.game->step(kFrame);
    // The 130 frames come to about 2.17 s, just past the two seconds.
    EXPECT_FALSE(split.gameObject()->activeSelf());
  }
}

TEST(Replay, TheGhostRidesTheBestRideUntouchableAndCanBeSwitchedOff) {
  for (bool on : {true, false}) {
    GameRun run;
    const Ride best = run.ride(0);
    ASSERT_TRUE(best.finished);
    // Written before the scene loads, so the new ride starts with the switch already set.
    engine::Prefs::setInt(RideGhost::kGhostKey, on ? 1 : 0);
    engine::Prefs::setInt("Level_Number", 1);
    ASSERT_TRUE(run.game->loadSceneNow("05_GamePlay"));
    auto& input = run.game->service<engine::Input>();
    const RideRecorder* recorder = nullptr;
    // The throttle is let go for 21 frames in each 90, which is enough to fall behind the
    // full-throttle best.
    for (int frame = 0; frame < 60 * 20; ++frame) {
      run.game->step(kFrame);
      recorder = RideRecorder::instance.get();
      if (!recorder || !RayCast::instance) continue;
      // Riding slower than the best, braking now and then.
      input.setControlHeld(engine::VehicleControl::Throttle, RayCast::instance->RaceStarted && frame % 90 > 20,
                           engine::kControlSourceQa);
      if (recorder->ride().raceStart >= 0 && recorder->stepsSinceLoad() - recorder->ride().raceStart > 150) break;
    }
    input.releaseControls(engine::kControlSourceQa);
    const RideGhost* ghost = run.game->findObjectOfType<RideGhost>(true);
    ASSERT_TRUE(ghost);
    // The ghost object has to be found with the switch off too; just its showing differs.
    EXPECT_EQ(ghost->showing(), on);
    if (!on) continue;
    // Lines both rides up at their race starts. If the best started at step 200 and this ride at
    // 210, a count of 361 steps means the latest is 360, which is 150 after the start, so the
    // best's pose 350 is due.
    const int64_t step = best.raceStart + (recorder->stepsSinceLoad() - 1 - recorder->ride().raceStart);
    const Ride::Pose& pose = best.poses[static_cast<size_t>(step)];
    const engine::Vec3 at = ghost->transform().position();
    EXPECT_EQ(at.x, pose.x);
    EXPECT_EQ(at.z, pose.z);
    EXPECT_GT(std::abs(at.z - RayCast::instance->transform().position().z), 1) << "the ghost is ahead";
    EXPECT_TRUE(ghost->gameObject()->getComponentsInChildren<engine::Collider>(true).empty());
    const auto looks = ghost->gameObject()->getComponentsInChildren<engine::MeshRenderer>();
    // Looping over no renderers would pass without testing anything.
    ASSERT_FALSE(looks.empty());
    for (const engine::MeshRenderer* look : looks)
      for (const auto& m : look->materials) EXPECT_TRUE(m->transparent());
  }
}

}  // namespace
