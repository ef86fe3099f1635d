/*
 * Runs navigation end to end through whole engine steps. The fixture lays out colliders, a surface
 * and an agent, then takes one step so that the surface bakes its mesh before a test sets a goal.
 * The tests steer the agent through setDestination or its destination field and check the path,
 * the stop and the pause; the last one builds its own engine without the fixture.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_surface.h"
#include "platform/nav/nav_mesh_walkable.h"
#include "platform/physics/box_collider.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

GameObject* box(Engine& e, const std::string& name, const Vec3& pos, const Vec3& size) {
  GameObject* go = e.createObject(name);
  go->transform().setPosition(pos);
  go->addComponent<BoxCollider>()->size = size;
  return go;
}

// A walkable floor with a wall across the middle (open at both ends) and a raised
// block nobody marked walkable.
class Agents : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // Centred half its thickness below zero, so the top face lies at y = 0.
    box(engine, "Floor", {0, -0.5f, 0}, {20, 1, 20})->addComponent<NavMeshWalkable>();
    // Covers x from -6 to 6 on a floor reaching from -10 to 10, which leaves a gap of 4 at each
    // end.
    box(engine, "Wall", {0, 1, 0}, {12, 2, 1});
    box(engine, "Block", {7, 1, 7}, {4, 2, 4});
    engine.createObject("Surface")->addComponent<NavMeshSurface>();
    GameObject* doll = engine.createObject("Doll");
    doll->transform().setPosition({0, 0, -6});
    agent = doll->addComponent<NavMeshAgent>();
    agent->stoppingDistance = 0.5f;
    engine.step(kFrame);
  }
  Engine engine;
  NavMeshAgent* agent = nullptr;
};

TEST_F(Agents, WalksAroundTheWallAndStopsWithinItsStoppingDistance) {
  ASSERT_TRUE(engine.service<Navigation>().built());
  ASSERT_TRUE(agent->setDestination({0, 0, 6}));
  // Straight through is 12 long; round a wall corner at x = 6 it is at least 8.1 + 1 + 8.1, about
  // 17.
  EXPECT_GT(agent->remainingDistance, 12 + 2);  // the way round, not straight through
  bool crossedWall = false;
  // Capped at 1200 steps, 20 seconds of game time, so an agent that never arrives fails the check
  // below instead of hanging the test.
  for (int i = 0; i < 60 * 20 && agent->remainingDistance > agent->stoppingDistance; ++i) {
    engine.step(kFrame);
    Vec3 p = agent->transform().position();
    crossedWall = crossedWall || (std::fabs(p.x) < 6 && std::fabs(p.z) < 0.5f);
  }
  EXPECT_LE(agent->remainingDistance, agent->stoppingDistance);
  EXPECT_FALSE(crossedWall);
  Vec3 p = agent->transform().position();
  EXPECT_LT(distance(p, {0, 0, 6}), agent->stoppingDistance + 0.05f);
  EXPECT_NEAR(p.y, 0, 0.15f);
  engine.step(kFrame);
  EXPECT_EQ(agent->transform().position(), p);  // it stays put once there
  EXPECT_EQ(agent->velocity, Vec3::zero());
}

TEST_F(Agents, AnUnmarkedBlockIsNoGroundAndAnUnreachableGoalEndsAtTheNearestPoint) {
  Navigation& nav = engine.service<Navigation>();
  Vec3 onMesh;
  EXPECT_FALSE(nav.sample({7, 2, 7}, 0.5f, onMesh));  // on top of the block
  ASSERT_TRUE(agent->setDestination({7, 2, 7}));
  ASSERT_FALSE(agent->pathCorners().empty());
  Vec3 end = agent->pathCorners().back();
  EXPECT_NEAR(end.y, 0, 0.15f);
  // The larger axis offset is compared with the half width, not the distance: (8.9, 8.9) is 2.7
  // from the centre yet still inside, with offsets of 1.9.
  EXPECT_GT(std::fmax(std::fabs(end.x - 7), std::fabs(end.z - 7)), 2.0f);  // outside the block
  for (int i = 0; i < 60 * 20 && agent->remainingDistance > agent->stoppingDistance; ++i) engine.step(kFrame);
  EXPECT_LE(agent->remainingDistance, agent->stoppingDistance);
}

TEST_F(Agents, WritingTheDestinationFieldPlansAndTimeScaleZeroHoldsIt) {
  // No setDestination call here: the next step has to pick up the changed field.
  agent->destination = {-8, 0, -8};
  engine.step(kFrame);
  EXPECT_TRUE(agent->hasPath);
  Vec3 p = agent->transform().position();
  EXPECT_NE(p, Vec3(0, 0, -6));
  engine.time().timeScale = 0;
  for (int i = 0; i < 30; ++i) engine.step(kFrame);
  EXPECT_EQ(agent->transform().position(), p);
}

TEST(Navigation, NoWalkableCollidersNoMesh) {
  Log::setEcho(false);
  Engine engine;
  box(engine, "Floor", {0, -0.5f, 0}, {20, 1, 20});
  EXPECT_FALSE(engine.service<Navigation>().build());
  EXPECT_FALSE(engine.service<Navigation>().built());
}

}  // namespace
}  // namespace engine
