// Levels built from their descriptions: the objects the controller and the rider
// tracker expect, on the right layers, and the controller's data for the chosen mode.
#include <gtest/gtest.h>

#include "level_play/game_manager.h"
#include "level_play/level_builder.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "rider_track/ray_cast.h"
#include "rider_track/task_controller.h"

namespace {

using engine::GameObject;
using engine::Vec3;

LevelDescription Plain() {
  LevelDescription d;
  d.Length = 150;
  d.Checkpoints = 2;
  d.Story = "Hold the throttle, brake before the finish.";
  return d;
}

LevelDescription Winding() {
  LevelDescription d;
  d.Length = 300;
  d.Checkpoints = 4;
  d.Bend = 6;
  d.Ramps = 2;
  d.Time = 90;
  d.Tasks = {"reach the tower", "jump the gap", "cross the bridge"};
  d.Story = "Three tasks against the clock.";
  return d;
}

class LevelBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    engine::Prefs::use(store_.get());
    engine::Prefs::setInt("FirstPlay", 1);
    engine::Prefs::setInt("Level_Number", 2);
    engine::Prefs::setInt("SceneNumber", 1);
    engine_.service<engine::Application>().setPlatformOverride(engine::kPlatformDesktopLinux);
    engine_.setBuildOrder({"05_GamePlay"});
    engine_.setSceneBuilder([](engine::Engine&, const std::string&, std::vector<std::unique_ptr<GameObject>>& roots,
                               std::string&) {
      auto root = std::make_unique<GameObject>("GamePlay");
      auto* gm = root->createChild("GameManager")->addComponent<gameManager>();
      for (int m = 0; m < 2; ++m) {
        GameObject* levels = root->createChild("Levels" + std::to_string(m));
        GameObject* positions = root->createChild("Positions" + std::to_string(m));
        levels->setActive(false);
        positions->setActive(false);
        gm->ModeContainer.emplace_back(levels);
        gm->ModePositionContainer.emplace_back(positions);
        auto* b = root->createChild("Builder" + std::to_string(m))->addComponent<LevelBuilder>();
        b->Mode = m;
        b->Height = m == 0 ? 12.0f : 0.3f;
        b->LevelContainer = levels;
        b->PositionContainer = positions;
        b->Controller = gm;
        b->Levels = m == 0 ? std::vector<LevelDescription>{Plain(), Plain(), Plain()}
                           : std::vector<LevelDescription>{Plain(), Winding()};
      }
      roots.push_back(std::move(root));
      return true;
    });
    ASSERT_TRUE(engine_.loadSceneNow("05_GamePlay"));
    engine_.step(1.0 / 60);
  }
  void TearDown() override { engine::Prefs::use(nullptr); }

  gameManager& gm() { return *gameManager::instance; }
  LevelBuilder& builder(int mode) {
    return *engine_.find("Builder" + std::to_string(mode))->getComponent<LevelBuilder>();
  }

  std::unique_ptr<engine::PrefStore> store_ = engine::PrefStore::inMemory();
  engine::Engine engine_;
};

TEST_F(LevelBuilderTest, BuildsEveryLevelOfEveryModeInactiveWithItsSpawnMarker) {
  EXPECT_EQ(gm().ModeContainer[0]->childCount(), 3u);
  EXPECT_EQ(gm().ModeContainer[1]->childCount(), 2u);
  EXPECT_EQ(gm().ModePositionContainer[0]->childCount(), 3u);
  EXPECT_FALSE(gm().ModeContainer[0]->activeSelf());
  for (int i : {0, 1, 2}) EXPECT_FALSE(gm().ModeContainer[0]->child(static_cast<size_t>(i))->activeSelf());
  // The chosen mode's chosen level is the only one switched on.
  EXPECT_FALSE(gm().ModeContainer[1]->child(0)->activeSelf());
  EXPECT_TRUE(gm().ModeContainer[1]->child(1)->activeSelf());
  EXPECT_EQ(gm().ModeContainer[1]->child(1)->name, "Level_2");
  // Each level lies over its own ground, which is not track.
  GameObject* ground = gm().ModeContainer[1]->child(1)->find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_NE(ground->layer, RayCast::kTrackLayer);
  EXPECT_NE(ground->getComponent<engine::BoxCollider>(), nullptr);
}

TEST_F(LevelBuilderTest, FillsTheControllersDataFromTheChosenModeOnly) {
  ASSERT_EQ(gm().AllLevelsData.size(), 2u);
  ASSERT_EQ(gm().StoryTxt.size(), 2u);
  const LevelsData& plain = gm().AllLevelsData[0];
  const LevelsData& winding = gm().AllLevelsData[1];
  EXPECT_FALSE(plain.IfLevelConsistTime);
  EXPECT_TRUE(winding.IfLevelConsistTime);
  EXPECT_FLOAT_EQ(winding.LevelsTime, 90);
  EXPECT_FLOAT_EQ(gm().gameTime, 90);
  EXPECT_EQ(gm().StoryTxt[1], "Three tasks against the clock.");
  GameObject* level = gm().ModeContainer[1]->child(1);
  EXPECT_EQ(winding.CheckPointContainer->parent(), level);
  EXPECT_EQ(winding.StartPointContainer->parent(), level);
  EXPECT_EQ(winding.FinishPointContainer->parent(), level);
  EXPECT_EQ(winding.FinishCam->parent(), level);
  EXPECT_NE(winding.FinishCam->getComponent<engine::Camera>(), nullptr);
  EXPECT_FALSE(winding.FinishCam->activeSelf());
  EXPECT_FALSE(winding.FinishPointContainer->activeSelf());
  EXPECT_TRUE(winding.StartPointContainer->activeSelf());
}

TEST_F(LevelBuilderTest, CheckpointsAreTaggedTriggersInRidingOrderAndTheFinishComesAfterThem) {
  const LevelsData& winding = gm().AllLevelsData[1];
  GameObject* cps = winding.CheckPointContainer.get();
  ASSERT_EQ(cps->childCount(), 4u);
  float lastZ = 0;
  for (size_t k = 0; k < cps->childCount(); ++k) {
    GameObject* cp = cps->child(k);
    EXPECT_EQ(cp->tag, "CP");
    EXPECT_EQ(cp->layer, engine::kIgnoreRaycastLayer);
    auto* c = cp->getComponent<engine::BoxCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger);
    EXPECT_GT(cp->transform().position().z, lastZ);
    lastZ = cp->transform().position().z;
  }
  EXPECT_FLOAT_EQ(cps->child(0)->transform().position().z, LevelBuilder::kFirstCheckpoint);
  GameObject* line = gm().ModeContainer[1]->child(1)->find("FinishLine");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->tag, "Finish");
  EXPECT_GT(line->transform().position().z, lastZ);
  EXPECT_TRUE(line->getComponent<engine::BoxCollider>()->isTrigger);
  ASSERT_GT(line->childCount(), 0u);
  EXPECT_FALSE(line->child(0)->activeSelf());
}

TEST_F(LevelBuilderTest, SpawnAndCheckpointsStandOverTheTrackLayerAndItsEdgesDoNot) {
  auto& physics = engine_.service<engine::Physics>();
  const LevelsData& winding = gm().AllLevelsData[1];
  std::vector<GameObject*> points{winding.LevelsPosition.get()};
  for (auto& cp : winding.CheckPointContainer->children()) points.push_back(cp.get());
  for (GameObject* p : points) {
    SCOPED_TRACE(p->name);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics.raycast(p->transform().position(), -p->transform().up(), 2, hit));
    EXPECT_EQ(hit.layer, RayCast::kTrackLayer);
    const Vec3 aside = p->transform().position() + p->transform().right() * (LevelBuilder::kTrackWidth / 2 + 1);
    engine::RaycastHit none;
    EXPECT_FALSE(physics.raycast(aside, Vec3{0, -1, 0}, 2, none) && none.layer == RayCast::kTrackLayer);
  }
}

TEST_F(LevelBuilderTest, TaskLevelsGetAControllerWithOneTaskPerObjectiveAndTheirTriggers) {
  GameObject* tasks = gm().ModeContainer[1]->child(1)->find("Tasks");
  ASSERT_NE(tasks, nullptr);
  auto* controller = tasks->getComponent<TaskController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(tasks->childCount(), 3u);
  EXPECT_TRUE(tasks->child(0)->activeSelf());
  EXPECT_FALSE(tasks->child(1)->activeSelf());
  EXPECT_FALSE(tasks->child(2)->activeSelf());
  EXPECT_EQ(controller->CurrentTaskNumber, 1);
  EXPECT_NE(tasks->child(0)->find("TaskUpdate"), nullptr);
  EXPECT_NE(tasks->child(1)->find("TaskUpdate"), nullptr);
  EXPECT_EQ(tasks->child(2)->find("TaskUpdate"), nullptr);
  EXPECT_EQ(gm().ModeContainer[1]->child(0)->find("Tasks"), nullptr);
}

TEST(LevelBuilderPlaces, CheckpointsSpreadFromTheFirstToNearTheEnd) {
  LevelDescription d;
  d.Length = 200;
  for (int n : {1, 2, 6}) {
    d.Checkpoints = n;
    const auto places = LevelBuilder::CheckpointPlaces(d);
    ASSERT_EQ(places.size(), static_cast<size_t>(n));
    EXPECT_FLOAT_EQ(places.front(), LevelBuilder::kFirstCheckpoint);
    EXPECT_LT(places.back(), d.Length - LevelBuilder::kFinishBeforeEnd);
  }
}

}  // namespace
