// Levels built from their descriptions: the objects the controller and the rider
// tracker expect, on the right layers, the controller's data for the chosen mode,
// and tracks that can be ridden from the spawn to past the finish.
#include <gtest/gtest.h>

#include <cmath>

#include "level_play/game_manager.h"
#include "level_play/level_builder.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/material.h"
#include "platform/gfx/mesh_renderer.h"
#include "platform/gfx/texture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/pref_store.h"
#include "platform/prefs/prefs.h"
#include "rider_track/ray_cast.h"
#include "rider_track/task_controller.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Track heights for the two builders: mode 0 rides high above the ground, mode 1 just over it.
constexpr float kSkyHeight = 12;
constexpr float kTrialHeight = 0.3f;

// The simplest course: no time, bend, ramps or tasks are set, so those stay at their defaults.
LevelDescription Plain() {
  LevelDescription d;
  d.Length = 150;
  d.Checkpoints = 2;
  d.Story = "Hold the throttle, brake before the finish.";
  return d;
}

// Uses every option at once. Its 90 seconds and three tasks are the values that the tests below
// look for.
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

// Leaves Time and Story at their defaults; the scene's levels are checked for their shape.
LevelDescription Describe(float length, int checkpoints, float bend, int ramps, std::vector<std::string> tasks = {}) {
  LevelDescription d;
  d.Length = length;
  d.Checkpoints = checkpoints;
  d.Bend = bend;
  d.Ramps = ramps;
  d.Tasks = std::move(tasks);
  return d;
}

// The gameplay scene's first levels: five stunt courses and the first plain level.
std::vector<LevelDescription> SceneLevels(int mode) {
  // The courses get longer and bend more step by step, from 0 to 3 in steps of 0.6, and ramps come
  // in with the fourth.
  std::vector<LevelDescription> levels = {Describe(150, 2, 0, 0), Describe(174, 2, 0.6f, 0),
                                          Describe(197, 2, 1.2f, 0), Describe(221, 2, 1.8f, 1),
                                          Describe(245, 2, 2.4f, 1), Describe(268, 3, 3, 1)};
  // Only the fourth level of mode 1 has tasks, so its track is checked with tasks while mode 0 has
  // the same course without them.
  if (mode == 1) levels[3].Tasks = {"reach the tower", "jump the gap"};
  return levels;
}

// Stands in for the scene's environment dressing: it gives the shared road and
// ground materials their textures at the start of the scene, after the builders
// have built from them.
class Redress : public engine::Component {
 public:
  std::shared_ptr<engine::Material> road, ground;
  std::shared_ptr<engine::Texture> texture;
  // Changes the shared materials themselves, so whatever still points to them shows the texture. A
  // copy taken earlier would not change by this alone.
  void start() override { road->mainTexture = ground->mainTexture = texture; }
  static void reflect(engine::TypeBuilder<Redress>&) {}
};
MS_REGISTER(Redress, -10);

// A scene of two builders, a sky one and a near-ground one, under one controller.
class Levels {
 public:
  // Variations of the scene that single tests need; the defaults give the controller first and no
  // dressing.
  struct Options {
    bool buildersFirst = false;  // in the hierarchy, so they would wake before the controller
    std::shared_ptr<engine::Texture> dressing;  // given to the shared materials at the start
  };

  // A separate overload in place of a default argument: Options{} would need the nested struct's
  // member initialisers before the enclosing class is complete.
  Levels(std::vector<LevelDescription> sky, std::vector<LevelDescription> trial, int chosenMode, int chosenLevel)
      : Levels(std::move(sky), std::move(trial), chosenMode, chosenLevel, Options{}) {}
  // chosenMode counts from zero but chosenLevel from one: mode 1 with level 2 plays the second
  // description of trial.
  Levels(std::vector<LevelDescription> sky, std::vector<LevelDescription> trial, int chosenMode, int chosenLevel,
         Options options) {
    engine::Log::setEcho(false);
    // The store and the choices must be in place before the load below, which sets up the chosen
    // level from them.
    engine::Prefs::use(store_.get());
    engine::Prefs::setInt("FirstPlay", 1);
    engine::Prefs::setInt("Level_Number", chosenLevel);
    engine::Prefs::setInt("SceneNumber", chosenMode);
    engine_.service<engine::Application>().setPlatformOverride(engine::kPlatformDesktopLinux);
    engine_.setBuildOrder({"05_GamePlay"});
    // Descriptions and options are captured by value, because the engine keeps this function after
    // the constructor's parameters are gone. The materials are reached through this.
    engine_.setSceneBuilder([this, sky, trial, options](engine::Engine&, const std::string&,
                                                  std::vector<std::unique_ptr<GameObject>>& roots, std::string&) {
      auto root = std::make_unique<GameObject>("GamePlay");
      std::vector<LevelBuilder*> builders;
      // Called once, either before or after the controller is created, which decides their order
      // in the hierarchy. Builders go in as mode 0 then 1, so the vector's index is the mode.
      auto addBuilders = [&] {
        for (int m = 0; m < 2; ++m) builders.push_back(root->createChild("Builder" + std::to_string(m))->addComponent<LevelBuilder>());
      };
      if (options.buildersFirst) addBuilders();
      if (options.dressing) {
        auto* redress = root->createChild("Environment")->addComponent<Redress>();
        redress->road = road_;
        redress->ground = ground_;
        redress->texture = options.dressing;
      }
      auto* gm = root->createChild("GameManager")->addComponent<gameManager>();
      if (!options.buildersFirst) addBuilders();
      // One fire shared by both builders, so a test can see which of them moved it.
      GameObject* fire = root->createChild("StartFire");
      for (int m = 0; m < 2; ++m) {
        GameObject* levels = root->createChild("Levels" + std::to_string(m));
        GameObject* positions = root->createChild("Positions" + std::to_string(m));
        // Both modes begin switched off; the chosen one has to be switched on for its level to be
        // played.
        levels->setActive(false);
        positions->setActive(false);
        gm->ModeContainer.emplace_back(levels);
        gm->ModePositionContainer.emplace_back(positions);
        LevelBuilder* b = builders[static_cast<size_t>(m)];
        b->Mode = m;
        b->Height = m == 0 ? kSkyHeight : kTrialHeight;
        b->LevelContainer = levels;
        b->PositionContainer = positions;
        b->Controller = gm;
        b->StartFx = fire;
        b->Levels = m == 0 ? sky : trial;
        b->TrackMaterial = road_;
        b->GroundMaterial = ground_;
      }
      roots.push_back(std::move(root));
      return true;
    });
    // An EXPECT, since the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(engine_.loadSceneNow("05_GamePlay"));
    // Runs the first frame, and with it the start pass in which Redress hands out its texture.
    engine_.step(1.0 / 60);
  }
  // Lets go of the store before the member that owns it is freed.
  ~Levels() { engine::Prefs::use(nullptr); }

  gameManager& gm() { return *gameManager::instance; }
  // Finds the builder by the name given at creation, so mode has to be 0 or 1.
  LevelBuilder& builder(int mode) {
    return *engine_.find("Builder" + std::to_string(mode))->getComponent<LevelBuilder>();
  }
  // A level with its contents, built now if the scene has not played it.
  GameObject* level(int mode, size_t index) { return builder(mode).BuildContents(index); }
  // Only this level of this mode switched on, so rays meet nothing else.
  void Show(int mode, size_t index) {
    // Builds the contents first; a level that has not been played is an empty object and rays
    // would find nothing in it.
    level(mode, index);
    for (int m = 0; m < 2; ++m) {
      GameObject* container = gm().ModeContainer[static_cast<size_t>(m)].get();
      container->setActive(m == mode);
      // A level is seen only when both it and its container are on, so both are set here, and
      // everything in the other mode is switched off.
      for (size_t i = 0; i < container->childCount(); ++i) container->child(i)->setActive(m == mode && i == index);
    }
    engine_.step(1.0 / 60);
  }
  // What a ray straight down from above a point meets first, if anything within `depth`.
  bool Down(const Vec3& at, float depth, engine::RaycastHit& hit) {
    // Starts 1 m above the point and is 1 m longer than depth, so it ends depth below it. For a
    // point at height 12 and depth 0.6 the ray runs from 13 down to 11.4.
    return engine_.service<engine::Physics>().raycast(at + Vec3{0, 1, 0}, Vec3{0, -1, 0}, depth + 1, hit);
  }

  // The store and the materials come before the engine, so they are still alive while the engine
  // and its scene are destroyed.
  std::unique_ptr<engine::PrefStore> store_ = engine::PrefStore::inMemory();
  std::shared_ptr<engine::Material> road_ = std::make_shared<engine::Material>();
  std::shared_ptr<engine::Material> ground_ = std::make_shared<engine::Material>();
  engine::Engine engine_;
};

// Heading is measured from +z towards +x. Heading 0 gives +x as the right-hand side, and heading
// 90 gives -z.
Vec3 RightOf(float headingDegrees) {
  const float h = headingDegrees * 3.14159265f / 180;
  return {std::cos(h), 0, -std::sin(h)};
}

class LevelBuilderTest : public ::testing::Test {
 protected:
  // Mode 0 holds three plain levels and mode 1 a plain and a winding one. Mode 1, level 2 is
  // chosen, so the winding level is played. The different counts show which mode a result came
  // from.
  Levels scene_{{Plain(), Plain(), Plain()}, {Plain(), Winding()}, 1, 2};
  gameManager& gm() { return scene_.gm(); }
};

// Each description must give one level object and one spawn marker, even where the level is still
// empty.
TEST_F(LevelBuilderTest, BuildsEveryLevelOfEveryModeInactiveWithItsSpawnMarker) {
  EXPECT_EQ(gm().ModeContainer[0]->childCount(), 3u);
  EXPECT_EQ(gm().ModeContainer[1]->childCount(), 2u);
  EXPECT_EQ(gm().ModePositionContainer[0]->childCount(), 3u);
  EXPECT_FALSE(gm().ModeContainer[0]->activeSelf());
  for (int i : {0, 1, 2}) EXPECT_FALSE(gm().ModeContainer[0]->child(static_cast<size_t>(i))->activeSelf());
  // The chosen mode's chosen level is the only one switched on.
  EXPECT_FALSE(gm().ModeContainer[1]->child(0)->activeSelf());
  // The stored level number 2 means child 1, whose name again counts from one.
  EXPECT_TRUE(gm().ModeContainer[1]->child(1)->activeSelf());
  EXPECT_EQ(gm().ModeContainer[1]->child(1)->name, "Level_2");
  // Each level lies over its own ground, which is not track.
  GameObject* ground = gm().ModeContainer[1]->child(1)->find("Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_NE(ground->layer, RayCast::kTrackLayer);
  EXPECT_NE(ground->getComponent<engine::BoxCollider>(), nullptr);
}

TEST_F(LevelBuilderTest, FillsTheControllersDataFromTheChosenModeOnly) {
  // Two entries match mode 1; mode 0 would have given three.
  ASSERT_EQ(gm().AllLevelsData.size(), 2u);
  ASSERT_EQ(gm().StoryTxt.size(), 2u);
  const LevelsData& plain = gm().AllLevelsData[0];
  const LevelsData& winding = gm().AllLevelsData[1];
  EXPECT_FALSE(plain.IfLevelConsistTime);
  EXPECT_TRUE(winding.IfLevelConsistTime);
  EXPECT_FLOAT_EQ(winding.LevelsTime, 90);
  // The controller takes its clock from the level being played, here the winding one's 90 seconds.
  EXPECT_FLOAT_EQ(gm().gameTime, 90);
  EXPECT_EQ(gm().StoryTxt[1], "Three tasks against the clock.");
  GameObject* level = gm().ModeContainer[1]->child(1);
  // The markers must belong to the very level they describe; a pointer into another level would
  // move the race there.
  EXPECT_EQ(winding.CheckPointContainer->parent(), level);
  EXPECT_EQ(winding.StartPointContainer->parent(), level);
  EXPECT_EQ(winding.FinishPointContainer->parent(), level);
  EXPECT_EQ(winding.FinishCam->parent(), level);
  EXPECT_NE(winding.FinishCam->getComponent<engine::Camera>(), nullptr);
  // The finish camera and finish marker begin switched off, while the start marker is on.
  EXPECT_FALSE(winding.FinishCam->activeSelf());
  EXPECT_FALSE(winding.FinishPointContainer->activeSelf());
  EXPECT_TRUE(winding.StartPointContainer->activeSelf());
}

// A scene plays one level: the others are empty until asked for, then built once,
// and the controller's data follows them.
TEST_F(LevelBuilderTest, OnlyThePlayedLevelHasItsContentsUntilAnotherIsAskedFor) {
  EXPECT_GT(gm().ModeContainer[1]->child(1)->childCount(), 0u);
  EXPECT_EQ(gm().ModeContainer[1]->child(0)->childCount(), 0u);
  EXPECT_EQ(gm().ModeContainer[0]->child(1)->childCount(), 0u);
  // Asks for the plain level of the mode being played, which has been an empty object until now.
  GameObject* later = scene_.level(1, 0);
  ASSERT_EQ(later, gm().ModeContainer[1]->child(0));
  ASSERT_NE(later->find("CheckPoints"), nullptr);
  // Building late must also refill the controller's entry, or it would have no checkpoints for
  // this level.
  EXPECT_EQ(gm().AllLevelsData[0].CheckPointContainer.get(), later->find("CheckPoints"));
  EXPECT_EQ(gm().AllLevelsData[0].FinishCam->parent(), later);
  // The part count is taken before a second request, which must return the level as it stands and
  // add nothing to it.
  const size_t parts = later->childCount();
  EXPECT_EQ(scene_.level(1, 0)->childCount(), parts);
  // Mode 1 has levels 0 and 1, so index 2 is out of range and gives null.
  EXPECT_EQ(scene_.builder(1).BuildContents(2), nullptr);
}

// The controller asks its builders for the levels, so neither wake order loses them.
TEST(LevelBuilderWakeOrder, TheControllerGetsTheSameLevelsWhicheverWakesFirst) {
  // Builds the same scene twice, differing just in who stands first in the hierarchy, and expects
  // the same outcome.
  for (bool buildersFirst : {false, true}) {
    SCOPED_TRACE(buildersFirst ? "builders first" : "controller first");
    Levels scene({Plain()}, {Plain(), Winding()}, 1, 2, {.buildersFirst = buildersFirst, .dressing = nullptr});
    ASSERT_EQ(scene.gm().AllLevelsData.size(), 2u);
    // The stored number 2 becomes the index 1.
    EXPECT_EQ(scene.gm().LevelNumber, 1);
    EXPECT_FLOAT_EQ(scene.gm().gameTime, 90);
    EXPECT_EQ(scene.gm().AllLevelsData[1].Levels.get(), scene.level(1, 1));
    // True only if the mode's container is on as well as the level.
    EXPECT_TRUE(scene.level(1, 1)->activeInHierarchy());
    // Built once: asked by the controller, then woken, a builder makes no second set.
    EXPECT_EQ(scene.gm().ModeContainer[1]->childCount(), 2u);
    EXPECT_EQ(scene.gm().ModePositionContainer[0]->childCount(), 1u);
  }
}

TEST_F(LevelBuilderTest, TheStartFireStandsAtTheStartGateOfTheLevelToBePlayed) {
  // Mode 1, level 2 is stored; the other builder leaves the fire alone.
  GameObject* gate = scene_.level(1, 1)->find("StartPoint");
  // Both builders were given this same object, so its place shows which of them set it last.
  const Vec3 fire = scene_.engine_.find("StartFire")->transform().position();
  EXPECT_LT((fire - gate->transform().position()).length(), 1e-4f);
  // The second check rules out a fire left at the other mode's gate; the two tracks are built for
  // heights 12 and 0.3.
  EXPECT_GT((fire - scene_.level(0, 1)->find("StartPoint")->transform().position()).length(), 1);
}

TEST_F(LevelBuilderTest, CheckpointsAreTaggedTriggersInRidingOrderAndTheFinishComesAfterThem) {
  const LevelsData& winding = gm().AllLevelsData[1];
  GameObject* cps = winding.CheckPointContainer.get();
  ASSERT_EQ(cps->childCount(), 4u);
  // Starts at 0, so the first checkpoint must already lie ahead of the origin. Order is judged by
  // z, which has to keep growing even on this bending track.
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
  // World z and distance along the track are the same number here, so the layout's constant can be
  // compared with a position directly.
  EXPECT_FLOAT_EQ(cps->child(0)->transform().position().z, TrackLayout::kFirstCheckpoint);
  GameObject* line = gm().ModeContainer[1]->child(1)->find("FinishLine");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->tag, "Finish");
  EXPECT_GT(line->transform().position().z, lastZ);
  EXPECT_TRUE(line->getComponent<engine::BoxCollider>()->isTrigger);
  // The line carries something to show at the finish as its first child, and that must start
  // switched off.
  ASSERT_GT(line->childCount(), 0u);
  EXPECT_FALSE(line->child(0)->activeSelf());
}

TEST_F(LevelBuilderTest, TaskLevelsGetAControllerWithOneTaskPerObjectiveAndTheirTriggers) {
  GameObject* tasks = gm().ModeContainer[1]->child(1)->find("Tasks");
  ASSERT_NE(tasks, nullptr);
  auto* controller = tasks->getComponent<TaskController>();
  ASSERT_NE(controller, nullptr);
  ASSERT_EQ(tasks->childCount(), 3u);
  // Tasks are done in turn, so just the first may be active at the start. CurrentTaskNumber counts
  // from one, unlike the child index.
  EXPECT_TRUE(tasks->child(0)->activeSelf());
  EXPECT_FALSE(tasks->child(1)->activeSelf());
  EXPECT_FALSE(tasks->child(2)->activeSelf());
  EXPECT_EQ(controller->CurrentTaskNumber, 1);
  EXPECT_NE(tasks->child(0)->find("TaskUpdate"), nullptr);
  EXPECT_NE(tasks->child(1)->find("TaskUpdate"), nullptr);
  // The trigger that moves on to the next task is found in the first two; the last has no next
  // task and no such trigger.
  EXPECT_EQ(tasks->child(2)->find("TaskUpdate"), nullptr);
  // A level described without tasks gets no Tasks object at all.
  EXPECT_EQ(scene_.level(1, 0)->find("Tasks"), nullptr);
}

// ---------------------------------------------------------------- the scene's levels

class SceneLevelsTest : public ::testing::Test {
 protected:
  // Mode 0, level 1 is played. The other eleven levels start empty and are built when EachLevel
  // shows them.
  Levels scene_{SceneLevels(0), SceneLevels(1), 0, 1};

  // Returned by value, so a test can hold it while builders go on working.
  TrackLayout LayoutOf(int mode, size_t index) {
    LevelBuilder& b = scene_.builder(mode);
    return b.Layout(index);
  }
  template <class F>
  void EachLevel(F check) {
    // Runs the check on six levels in each of two modes. Each is shown alone first, so a ray
    // cannot hit a neighbouring level, and the trace names the level in a failure.
    for (int mode : {0, 1})
      for (size_t i = 0; i < scene_.builder(mode).Levels.size(); ++i) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(i + 1));
        scene_.Show(mode, i);
        check(mode, i, LayoutOf(mode, i));
      }
  }
};

// What covers a place on the road besides the road itself: a kicker or an obstacle.
const TrackPiece* CoverAt(const TrackLayout& layout, float along, float side) {
  for (const TrackPiece& p : layout.Pieces) {
    if (p.kind == TrackPiece::Kind::Road) continue;
    const bool block = p.kind == TrackPiece::Kind::Block;
    // A block is covered earlier than its own edge, because a hazard patch lies on the road in
    // front of it. A kicker covers just its own length.
    const float from = block ? p.From - TrackLayout::kHazardLead : p.From;
    const float half = p.Width / 2 + (block ? TrackLayout::kHazardMargin : 0);
    // The extra 0.1 on each side makes samples right at an edge count as covered, so rounding
    // there cannot decide a result. Null means clear road.
    if (along >= from - 0.1f && along <= p.To + 0.1f && std::fabs(side - p.Offset) <= half + 0.1f) return &p;
  }
  return nullptr;
}

// The lift of the road that ends last before a place along the track.
float LiftBefore(const TrackLayout& layout, float along) {
  // Keeps the road with the greatest end not beyond the place, whatever the order of the pieces.
  // With none behind, the lift is 0.
  const TrackPiece* last = nullptr;
  for (const TrackPiece& p : layout.Pieces)
    if (p.kind == TrackPiece::Kind::Road && p.To <= along && (!last || p.To > last->To)) last = &p;
  return last ? last->EndLift : 0;
}

// Probes the built colliders with rays and compares them with the layout, so a road that is
// planned but not built, or built too wide, shows up.
TEST_F(SceneLevelsTest, TheRoadIsUnbrokenAcrossItsWidthFromTheSpawnToTheEndOfTheRunOutSaveAtItsGaps) {
  EachLevel([&](int, size_t, const TrackLayout& layout) {
    // Holes are samples on the road without the right surface; wide counts track met beside it.
    // Both are summed and checked once per level, so a broken road gives one failure instead of
    // hundreds.
    int holes = 0, wide = 0;
    // One sample per metre, starting a quarter metre in so that samples do not begin on an edge.
    for (float s = 0.25f; s < layout.End; s += 1) {
      const TrackPiece* road = layout.RoadAt(s);
      const Vec3 middle = layout.Point(s);
      if (!road) {
        // A gap: nothing to land on below, and the ground out of the crash ray's reach.
        engine::RaycastHit hit;
        // The ray starts from the height at which the rider leaves the road before the gap, not
        // from the bare centre line.
        const bool meets = scene_.Down(middle + Vec3{0, LiftBefore(layout, s), 0}, 60, hit);
        EXPECT_FALSE(meets && hit.layer == RayCast::kTrackLayer) << "at " << s;
        EXPECT_GE(layout.Height + LiftBefore(layout, s), TrackLayout::kGapClearance) << "at " << s;
        continue;
      }
      // Inner samples stay 0.2 m inside the edge and outer ones fall 0.4 m outside it. For a road
      // 6 wide these are 2.8 and 3.4 from its middle.
      const float reach = road->Width / 2 - 0.2f;
      for (float side : {-reach, 0.0f, reach, -reach - 0.6f, reach + 0.6f}) {
        engine::RaycastHit hit;
        const Vec3 at = middle + RightOf(layout.Heading(s)) * side;
        const bool meets = scene_.Down(at, 0.6f, hit);
        // side is measured from the middle of this road, but pieces are placed from the centre
        // line, so the road's own offset is added.
        const TrackPiece* cover = CoverAt(layout, s, road->Offset + side);
        // A cover may reach past the edge, so track found there is counted only where nothing
        // covers the place.
        if (std::fabs(side) > reach) {
          // Beside the road there is nothing to ride on.
          if (meets && hit.layer == RayCast::kTrackLayer && !cover) ++wide;
        } else if (cover) {
          const bool block = cover->kind == TrackPiece::Kind::Block;
          // A kicker must be on the track layer and a block must not. So a sample fails when the
          // ray misses, when a block is track, or when a kicker is not.
          if (!meets || (hit.layer == RayCast::kTrackLayer) == block) ++holes;
        } else if (!meets || hit.layer != RayCast::kTrackLayer || std::fabs(hit.point.y - at.y) > 0.1f) {
          ++holes;
        }
      }
    }
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(wide, 0);
    // Road must go on past the line, so a rider who finishes at speed still has track below.
    EXPECT_GE(layout.End, layout.Finish + TrackLayout::kRunOut);
  });
}

TEST_F(SceneLevelsTest, CheckpointsSpanTheRoadWhereTheRiderPassesAndTheFinishComesAfterTheLast) {
  EachLevel([&](int mode, size_t index, const TrackLayout& layout) {
    LevelBuilder& b = scene_.builder(mode);
    GameObject* level = scene_.level(mode, index);
    GameObject* cps = level->find("CheckPoints");
    ASSERT_EQ(cps->childCount(), static_cast<size_t>(b.Levels[index].Checkpoints));
    ASSERT_EQ(layout.Checkpoints.size(), cps->childCount());
    EXPECT_FLOAT_EQ(layout.Checkpoints.front(), TrackLayout::kFirstCheckpoint);
    // Begins at the spawn, so the first checkpoint too must lie ahead of the rider.
    float last = layout.Spawn;
    for (size_t k = 0; k < cps->childCount(); ++k) {
      const float along = layout.Checkpoints[k];
      SCOPED_TRACE("checkpoint " + std::to_string(k + 1) + " at " + std::to_string(along));
      EXPECT_GT(along, last);
      last = along;
      // On calm road: a respawn there stands on it, clear of kickers and obstacles.
      const TrackPiece* road = layout.RoadAt(along);
      ASSERT_NE(road, nullptr);
      EXPECT_EQ(CoverAt(layout, along, road->Offset), nullptr);
      GameObject* cp = cps->child(k);
      engine::RaycastHit hit;
      // The checkpoint object floats SpawnLift above the road, so a ray that long plus 0.2 of
      // slack has to reach it.
      ASSERT_TRUE(scene_.Down(cp->transform().position(), b.SpawnLift + 0.2f, hit));
      EXPECT_EQ(hit.layer, RayCast::kTrackLayer);
      // The volume spans the road and reaches from its surface to well above a rider.
      auto* volume = cp->getComponent<engine::BoxCollider>();
      // At least a metre wider than the road, so a rider on its very edge still passes through.
      EXPECT_GE(volume->size->x, road->Width + 1);
      // Measured from the object's own origin, SpawnLift above the road. The lower face must be at
      // least that far down, or a wheel on the ground could pass beneath.
      EXPECT_LE(volume->center->y - volume->size->y / 2, -b.SpawnLift + 0.01f);
      EXPECT_GE(volume->center->y + volume->size->y / 2, 4.0f);
    }
    EXPECT_GT(layout.Finish, last);
    GameObject* line = level->find("FinishLine");
    engine::RaycastHit hit;
    ASSERT_TRUE(scene_.Down(line->transform().position(), b.SpawnLift + 0.2f, hit));
    EXPECT_EQ(hit.layer, RayCast::kTrackLayer);
    EXPECT_GE(line->getComponent<engine::BoxCollider>()->size->x, layout.RoadAt(layout.Finish + 1)->Width + 1);
    // Spawn markers and levels share one index, so the marker checked is the one for this level.
    GameObject* spawn = scene_.gm().ModePositionContainer[static_cast<size_t>(mode)]->child(index);
    ASSERT_TRUE(scene_.Down(spawn->transform().position(), b.SpawnLift + 0.2f, hit));
    EXPECT_EQ(hit.layer, RayCast::kTrackLayer);
  });
}

TEST_F(SceneLevelsTest, ObstaclesStandOnTheRoadOffTheTrackLayer) {
  // Counted over all levels: without any block the loop would check nothing, and the last line
  // makes that a failure.
  int blocks = 0;
  EachLevel([&](int mode, size_t index, const TrackLayout& layout) {
    GameObject* track = scene_.level(mode, index)->find("Track");
    size_t k = 0;
    for (const TrackPiece& p : layout.Pieces) {
      if (p.kind != TrackPiece::Kind::Block) continue;
      ++blocks;
      // Names number the blocks from one within a level in layout order, skipping roads and
      // kickers, so k must advance only here.
      const std::string name = "Block_" + std::to_string(++k);
      GameObject* block = track->find(name);
      GameObject* hazard = track->find(name + ".Hazard");
      ASSERT_NE(block, nullptr);
      ASSERT_NE(hazard, nullptr);
      for (GameObject* go : {block, hazard}) {
        EXPECT_NE(go->layer, RayCast::kTrackLayer);
        // Both are solid, so the rider runs into the block and over the patch instead of passing
        // through.
        EXPECT_FALSE(go->getComponent<engine::BoxCollider>()->isTrigger);
      }
      // Its patch lies on the road the rider comes along, in front of the block.
      const float before = p.From - TrackLayout::kHazardLead / 2;
      ASSERT_NE(layout.RoadAt(before), nullptr);
      const Vec3 patch = layout.Centre(before) + Vec3{p.Offset, layout.Point(before).y - layout.Height, 0};
      engine::RaycastHit hit;
      ASSERT_TRUE(scene_.Down(patch, 0.5f, hit));
      // The ray must meet the patch first; if it lay level with or below the road, the road would
      // be hit instead.
      EXPECT_EQ(hit.gameObject, hazard);
    }
  });
  EXPECT_GT(blocks, 0);
}

TEST_F(SceneLevelsTest, CoinsFloatOverCalmRoadBetweenTheStartAndTheFinish) {
  EachLevel([&](int mode, size_t index, const TrackLayout& layout) {
    GameObject* coins = scene_.level(mode, index)->find("Coins");
    ASSERT_NE(coins, nullptr);
    ASSERT_EQ(coins->childCount(), layout.Coins.size());
    EXPECT_GE(layout.Coins.size(), 10u);
    for (size_t k = 0; k < coins->childCount(); ++k) {
      // Coins are built in the layout's order, so child k belongs to Coins[k].
      const float along = layout.Coins[k];
      SCOPED_TRACE("coin at " + std::to_string(along));
      EXPECT_GT(along, layout.Start);
      EXPECT_LT(along, layout.Finish);
      const TrackPiece* road = layout.RoadAt(along);
      ASSERT_NE(road, nullptr);
      EXPECT_EQ(CoverAt(layout, along, road->Offset), nullptr);
      GameObject* coin = coins->child(k);
      // Without this layer the ray below, which starts above the coin, would meet the coin and not
      // the road.
      EXPECT_EQ(coin->layer, engine::kIgnoreRaycastLayer);
      engine::RaycastHit hit;
      ASSERT_TRUE(scene_.Down(coin->transform().position(), LevelBuilder::kCoinLift + 0.2f, hit));
      EXPECT_EQ(hit.layer, RayCast::kTrackLayer);
    }
  });
}

TEST_F(SceneLevelsTest, ACoinCountsOnceForThePlayerAndNotForAnythingElse) {
  scene_.Show(0, 0);
  GameObject* coins = scene_.level(0, 0)->find("Coins");
  auto& physics = scene_.engine_.service<engine::Physics>();
  GameObject* player = scene_.engine_.find("GamePlay")->createChild("Player");
  // The tag is on the root alone and the collider on a child, so the coin has to recognise the
  // player from one of its parts.
  player->tag = "Player";
  GameObject* wheel = player->createChild("Wheel");
  wheel->addComponent<engine::BoxCollider>();
  // Has a collider but no player tag, so its contact must change nothing.
  GameObject* stranger = scene_.engine_.find("GamePlay")->createChild("Crate");
  stranger->addComponent<engine::BoxCollider>();
  // One frame so that the new objects are taken up before the contacts are sent.
  scene_.engine_.step(1.0 / 60);

  ASSERT_TRUE(physics.sendTriggerEnter(*coins->child(0), *stranger));
  EXPECT_EQ(scene_.gm().CoinsPicked, 0);
  EXPECT_TRUE(coins->child(0)->activeSelf());

  ASSERT_TRUE(physics.sendTriggerEnter(*coins->child(0), *wheel));
  EXPECT_EQ(scene_.gm().CoinsPicked, 1);
  // Switching the coin off is what keeps it from being counted again.
  EXPECT_FALSE(coins->child(0)->activeSelf());
  // A second coin raises the count to 2, so the total adds up and is not merely set.
  ASSERT_TRUE(physics.sendTriggerEnter(*coins->child(1), *wheel));
  EXPECT_EQ(scene_.gm().CoinsPicked, 2);
}

TEST(LevelBuilderLook, EveryRoadAndGroundWearsTheDressingOfTheSharedMaterials) {
  const auto dressing = engine::Texture::solid(1, 1, {0.2f, 0.3f, 0.4f, 1});
  // Mode 1, level 1 is built before the dressing is given out, while the others are built after it
  // by level(). Both cases must end with the texture.
  Levels scene({Plain()}, {Plain(), Winding()}, 1, 1, {.buildersFirst = false, .dressing = dressing});
  for (int mode : {0, 1}) {
    for (size_t i = 0; i < scene.gm().ModeContainer[static_cast<size_t>(mode)]->childCount(); ++i) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(i));
      GameObject* level = scene.level(mode, i);
      auto* road = level->find("Track")->child(0)->getComponent<engine::MeshRenderer>();
      // Compares pointers: it must be the very same texture, not one that looks alike.
      EXPECT_EQ(road->sharedMaterial()->mainTexture, dressing);
      // A near-ground level's ground is a tiled copy: it follows the dressing too.
      if (GameObject* ground = level->find("Ground")) {
        EXPECT_EQ(ground->getComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture, dressing);
      }
    }
  }
}

// Checks two functions of the layout against each other: the slope of Centre must match what
// Heading reports.
TEST(TrackLayoutCentre, FollowsItsHeadingThroughBendsAndSway) {
  TrackLayout layout;
  layout.Sway = 1.5f;
  layout.SwayPeriod = 200;
  // Turns to both sides on top of a sway, with straight stretches between, so the samples cover
  // each alone and both together.
  layout.Turns = {{20, 45, 14}, {60, 100, -30}, {130, 140, 16}};
  const float ds = 0.01f;
  Vec3 previous = layout.Centre(0);
  for (float s = 0.5f; s < 180; s += 0.5f) {
    SCOPED_TRACE(s);
    // A central difference over 0.02 m gives sideways movement per metre along z. Its arctangent
    // is the heading: a slope of 0.25 is about 14 degrees.
    const float slope = (layout.Centre(s + ds).x - layout.Centre(s - ds).x) / (2 * ds);
    EXPECT_NEAR(std::atan(slope) * 180 / 3.14159265f, layout.Heading(s), 0.05f);
    // Samples lie 0.5 apart along z, and a slanting track makes them farther apart. The limit of
    // 0.6 allows headings up to about 33 degrees but no sideways break.
    EXPECT_LT(distance(layout.Centre(s), previous), 0.6f);  // no jumps
    previous = layout.Centre(s);
  }
}

}  // namespace
