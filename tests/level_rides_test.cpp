// Every level of both modes can be finished by a steady rider: full throttle save
// where a sign says slow, steering only to keep to the riding line, no heart lost,
// in time, every task done. The first five levels of each mode also have recorded
// rides as QA scripts.
// Every bike finishes the first level on one recorded ride, the dearer ones sooner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "level_play/game_manager.h"
#include "level_play/level_builder.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_files/scene_files.h"
#include "replays/ride_recorder.h"
#include "rider_track/ray_cast.h"
#include "rider_track/task_controller.h"
#include "tests/steady_rider.h"

namespace {

using engine::Vec3;

constexpr double kFrame = 1.0 / 60;
constexpr int kLevelsPerMode = 20;

struct Level {
  int mode;
  int number;  // from 1
};

std::string Name(const testing::TestParamInfo<Level>& info) {
  return "Mode" + std::to_string(info.param.mode) + "Level" + std::to_string(info.param.number);
}

std::vector<Level> AllLevels() {
  std::vector<Level> out;
  for (int mode : {0, 1})
    for (int n = 1; n <= kLevelsPerMode; ++n) out.push_back({mode, n});
  return out;
}

LevelBuilder* BuilderOf(engine::Engine& e, int mode) {
  for (LevelBuilder* b : e.findObjectsOfType<LevelBuilder>())
    if (b->Mode == mode) return b;
  return nullptr;
}

// The gameplay scene of the real content at one level, with one bike equipped,
// reached through the first scene as a player would.
struct GameplayRun {
  void Load(const Level& level, int bike = 0) {
    engine::Log::setEcho(false);
    engine::Prefs::use(store_.get());
    engine::Prefs::setInt("FirstPlay", 1);
    engine::Prefs::setInt("ConsentSet", 1);
    engine::Prefs::setInt("Demo", 1);
    engine::Prefs::setInt("SceneNumber", level.mode);
    engine::Prefs::setInt("Level_Number", level.number);
    engine::Prefs::setInt("EquipedItem", bike);
    game_.service<engine::Application>().setPlatformOverride(engine::kPlatformDesktopLinux);
    std::string why;
    ASSERT_TRUE(engine::installSceneFiles(game_, std::string(MS_SOURCE_DIR) + "/content", why)) << why;
    ASSERT_TRUE(game_.loadSceneNow(game_.buildOrder().front())) << game_.lastSceneError();
    game_.step(kFrame);
    ASSERT_TRUE(game_.loadSceneNow("05_GamePlay")) << game_.lastSceneError();
    // The scene switches its real content on in its first frame; it starts in the next.
    game_.step(kFrame);
  }
  ~GameplayRun() { engine::Prefs::use(nullptr); }

  std::unique_ptr<engine::PrefStore> store_ = engine::PrefStore::inMemory();
  engine::Engine game_;
};

class LevelRide : public testing::TestWithParam<Level> {
 protected:
  void SetUp() override { run_.Load(GetParam()); }

  GameplayRun run_;
  engine::Engine& game_ = run_.game_;
};

TEST_P(LevelRide, ASteadyRiderFinishesItWithEveryHeart) {
  const Level level = GetParam();
  game_.step(kFrame);
  gameManager* gm = gameManager::instance.get();
  LevelBuilder* builder = BuilderOf(game_, level.mode);
  ASSERT_TRUE(gm && builder && RayCast::instance);
  const size_t index = static_cast<size_t>(level.number - 1);
  ASSERT_LT(index, builder->Levels.size());
  const TrackLayout layout = builder->Layout(index);

  SteadyRider rider(game_, layout);
  double raceStart = 0;
  for (int frame = 0; frame < 60 * 120 && gm->gameStatus != GameStatus::LevelComplete; ++frame) {
    if (!RayCast::instance->RaceStarted) raceStart = game_.time().time;
    rider.steer();
    game_.step(kFrame);
    ASSERT_EQ(RayCast::instance->HealthCounter, 3) << "fell off " << rider.along() << " m along";
  }
  EXPECT_EQ(gm->gameStatus, GameStatus::LevelComplete) << "stopped " << rider.along() << " m along of " << layout.Finish;
  EXPECT_GT(gm->CoinsPicked, 0);
  EXPECT_FALSE(gm->IsTimeOver);
  const std::vector<std::string>& tasks = builder->Levels[index].Tasks;
  if (!tasks.empty()) {
    ASSERT_TRUE(TaskController::instance);
    EXPECT_EQ(TaskController::instance->CurrentTaskNumber, static_cast<int>(tasks.size()));
  }
  // The ride's time from the start gate to the finish, for the table of levels.
  RecordProperty("RideSeconds", std::to_string(game_.time().time - raceStart));
  // How the reference rides of these levels are made (scripts/record_reference_rides.sh).
  if (const char* out = std::getenv("MS_RIDES_OUT"); out && *out && RideRecorder::instance) {
    std::string why;
    EXPECT_TRUE(saveRide(std::string(out) + "/" + rideStem(level.mode, level.number) + ".ride",
                         RideRecorder::instance->ride(), why))
        << why;
  }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelRide, testing::ValuesIn(AllLevels()), Name);

// A crash past the last checkpoint but one: the rider comes back there facing along
// the track, upright and at rest, and rides on down the road.
class Respawn : public LevelRide {};

TEST_P(Respawn, FacesAlongTheTrackAtTheCheckpointUprightAndAtRest) {
  const Level level = GetParam();
  game_.step(kFrame);
  gameManager* gm = gameManager::instance.get();
  ASSERT_TRUE(gm && RayCast::instance);
  for (int frame = 0; frame < 60 * 12 && !RayCast::instance->RaceStarted; ++frame) game_.step(kFrame);
  RayCast& rider = *RayCast::instance;
  ASSERT_TRUE(rider.RaceStarted);
  LevelBuilder* builder = BuilderOf(game_, level.mode);
  const size_t index = static_cast<size_t>(level.number - 1);
  const TrackLayout layout = builder->Layout(index);
  ASSERT_GE(rider.Cp.size(), 2u);
  auto& physics = game_.service<engine::Physics>();
  for (size_t k = 0; k + 1 < rider.Cp.size(); ++k) ASSERT_TRUE(physics.sendTriggerEnter(*rider.Cp[k], *gm->Player));
  const float along = layout.Checkpoints[rider.Cp.size() - 2];

  rider.transform().setPosition(layout.Point(along) + Vec3{60, 2, 0});  // over the ground, off the track
  for (int frame = 0; frame < 60 * 6 && !rider.once; ++frame) game_.step(kFrame);
  ASSERT_TRUE(rider.once);
  for (int frame = 0; frame < 60 * 3 && rider.once; ++frame) game_.step(kFrame);
  ASSERT_FALSE(rider.once);
  for (int frame = 0; frame < 60; ++frame) game_.step(kFrame);

  const engine::Transform& t = rider.transform();
  const Vec3 fwd = t.forward();
  EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * engine::kRad2Deg, layout.Heading(along), 1);
  EXPECT_GT(t.up().y, 0.99f);
  EXPECT_LT(std::fabs(rider.Control->speed), 0.3f);
  EXPECT_TRUE(rider.Control->grounded);
  EXPECT_EQ(rider.HealthCounter, 2);

  auto& input = game_.service<engine::Input>();
  input.setControlHeld(engine::VehicleControl::Throttle, true, engine::kControlSourceQa);
  for (int frame = 0; frame < 90; ++frame) game_.step(kFrame);
  EXPECT_EQ(rider.HealthCounter, 2) << "rode off the track after the respawn";
  EXPECT_GT(rider.Control->speed, 8);
}

INSTANTIATE_TEST_SUITE_P(TurnedCheckpoints, Respawn, testing::Values(Level{1, 3}, Level{1, 12}, Level{0, 8}), Name);

}  // namespace

namespace {

// Sky Stunts level 1 on one recorded ride (the one of its QA script): throttle,
// a short brake after the drop, throttle to the finish. Seconds from the race
// start to the finish; negative when the rider lost a heart or never finished.
class BikeRide : public testing::Test {
 protected:
  double RideLevelOne(int bike) {
    GameplayRun run;
    run.Load({0, 1}, bike);
    if (HasFatalFailure()) return -1;
    engine::Engine& game_ = run.game_;
    auto& input = game_.service<engine::Input>();
    const int source = engine::kControlSourceQa;
    int raced = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
      game_.step(kFrame);
      gameManager* gm = gameManager::instance.get();
      RayCast* rider = RayCast::instance.get();
      if (!gm || !rider || rider->HealthCounter != 3) return -1;
      if (gm->gameStatus == GameStatus::LevelComplete) return raced * kFrame;
      if (!rider->RaceStarted) continue;
      const bool braking = raced >= 390 && raced < 438;
      input.setControlHeld(engine::VehicleControl::Throttle, !braking, source);
      input.setControlHeld(engine::VehicleControl::Brake, braking, source);
      ++raced;
    }
    return -1;
  }
};

TEST_F(BikeRide, EveryBikeFinishesLevelOneAndTheMonsterBeatsTheRookie) {
  std::vector<double> seconds;
  for (int bike = 0; bike < 6; ++bike) {
    seconds.push_back(RideLevelOne(bike));
    EXPECT_GT(seconds.back(), 0) << "bike " << bike << " did not finish with every heart";
    std::printf("bike %d finishes Sky Stunts level 1 in %.2f s\n", bike, seconds.back());
  }
  EXPECT_LT(seconds[5], seconds[0] * 0.9) << "Rookie " << seconds[0] << " s, Monster " << seconds[5] << " s";
}

}  // namespace
