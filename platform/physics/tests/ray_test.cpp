/*
 * Casts rays at boxes, capsules and meshes and checks what they hit, how far away and with which
 * normal. The fixture lays out four boxes whose faces give round distances; a table of rays then
 * covers masks, range, triggers and starts inside a shape. Further tests move, switch off, destroy
 * or reshape colliders and cast again, often without a step in between, because a ray must see the
 * scene as it is now. The last test builds a new engine for each way of changing a shape.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/reflect.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/tests/physics_scene.h"

namespace engine::test {
namespace {

// Ground on the track layer, a wall on layer 5, a trigger volume standing on the
// ground and a post on the ignore-ray layer.
class Rays : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    box(engine, "Track", {0, -0.5f, 0}, {40, 1, 40}, kTrackLayer);
    box(engine, "Wall", {10, 2, 0}, {1, 4, 4}, 5);
    box(engine, "Checkpoint", {-5, 1, 0}, {2, 2, 2}, 0, true);
    box(engine, "Post", {0, 1, 5}, {0.5f, 2, 0.5f}, kIgnoreRaycastLayer);
  }
  Engine engine;
};

struct RayCase {
  const char* what;
  Vec3 origin, direction;
  float maxDistance;
  int mask;
  const char* hitName;  // nullptr: no hit
  int layer;
  float distance;
  Vec3 normal;
};

TEST_F(Rays, ClosestHitByLayerMaskAndRange) {
  // The faces that matter are the track's top at y = 0, the wall's near side at x = 9.5 and the
  // post's at z = 5.25. The slanted ray drops 2 over 20 units of x, a length of 20 * sqrt(1.01),
  // about 20.1: distances are true lengths even when the direction is not a unit vector.
  const RayCase cases[] = {
      {"down onto the track", {2, 3, 2}, {0, -1, 0}, 10, kDefaultRaycastLayers, "Track", kTrackLayer, 3, {0, 1, 0}},
      {"sideways into the wall", {0, 2, 0}, {1, 0, 0}, 20, kDefaultRaycastLayers, "Wall", 5, 9.5f, {-1, 0, 0}},
      {"wall masked out, track behind", {0, 2, 0}, {1, -0.1f, 0}, 40, 1 << kTrackLayer, "Track", kTrackLayer,
       2.0f * std::sqrt(1.01f) * 10.0f, {0, 1, 0}},
      {"track out of reach", {2, 3, 2}, {0, -1, 0}, 2.5f, kDefaultRaycastLayers, nullptr, 0, 0, {}},
      {"nothing there", {2, 3, 2}, {0, 1, 0}, 100, kDefaultRaycastLayers, nullptr, 0, 0, {}},
      {"trigger ignored, track below it", {-5, 4, 0}, {0, -1, 0}, 10, kDefaultRaycastLayers, "Track", kTrackLayer, 4,
       {0, 1, 0}},
      {"ignore-ray layer skipped by default", {0, 1, 8}, {0, 0, -1}, 10, kDefaultRaycastLayers, nullptr, 0, 0, {}},
      {"ignore-ray layer hit when asked", {0, 1, 8}, {0, 0, -1}, 10, kAllLayers, "Post", kIgnoreRaycastLayer, 2.75f,
       {0, 0, 1}},
      {"starting inside the track sees no track", {0, -0.5f, 0}, {0, -1, 0}, 10, kDefaultRaycastLayers, nullptr, 0, 0,
       {}},
  };
  Physics& physics = engine.service<Physics>();
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool got = physics.raycast(c.origin, c.direction, c.maxDistance, c.mask, hit);
    // Ends the test on a mismatch, because the checks below follow hit.gameObject, which a miss
    // does not provide.
    ASSERT_EQ(got, c.hitName != nullptr);
    if (!got) continue;
    EXPECT_EQ(hit.gameObject->name, c.hitName);
    EXPECT_EQ(hit.collider, hit.gameObject->getComponent<Collider>());
    EXPECT_EQ(hit.layer, c.layer);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
    EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
    EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
    // Works the hit point out again from the distance, so the two results must agree with each
    // other.
    Vec3 expected = c.origin + c.direction.normalized() * c.distance;
    EXPECT_NEAR(distance(hit.point, expected), 0, 1e-3f);
  }
}

// The same downward ray as in the table, which passed through the checkpoint to the track at 4.
// With the setting on it stops at the volume's top, y = 2.
TEST_F(Rays, TriggersAreHitOnlyWhenTheSettingSaysSo) {
  Physics& physics = engine.service<Physics>();
  physics.queriesHitTriggers = true;
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({-5, 4, 0}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.gameObject->name, "Checkpoint");
  EXPECT_NEAR(hit.distance, 2, 1e-3f);
}

TEST_F(Rays, CollidersFollowTheirObjectsAndLeaveWithThem) {
  Physics& physics = engine.service<Physics>();
  GameObject* wall = engine.find("Wall");
  RaycastHit hit;
  // No step follows the move, so the ray itself has to see the new near face at x = 5.5.
  wall->transform().setPosition({6, 2, 0});
  ASSERT_TRUE(physics.raycast({0, 2, 0}, {1, 0, 0}, 20, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);

  wall->setActive(false);
  EXPECT_FALSE(physics.raycast({0, 2, 0}, {1, 0, 0}, 20, hit));
  wall->setActive(true);
  ASSERT_TRUE(physics.raycast({0, 2, 0}, {1, 0, 0}, 20, hit));
  // The wall must be gone for rays at once, and still be gone after the next step.
  engine.destroy(wall);
  EXPECT_FALSE(physics.raycast({0, 2, 0}, {1, 0, 0}, 20, hit));
  engine.step(kFrame);
  EXPECT_FALSE(physics.raycast({0, 2, 0}, {1, 0, 0}, 20, hit));
}

TEST_F(Rays, ScaledRotatedAndMeshShapes) {
  Physics& physics = engine.service<Physics>();
  // A unit box scaled to 2 x 1 x 1 and turned 90 degrees about y: 2 deep along z.
  GameObject* turned = box(engine, "Turned", {0, 10, 20}, {1, 1, 1});
  // Scale applies before the turn, so the long side ends up along z and the near face is at z =
  // 19, 4 from the ray's start. Without the turn it would be 4.5.
  turned->transform().setLocalScale({2, 1, 1});
  turned->transform().setEulerAngles({0, 90, 0});
  // A capsule on a child object, lying along x.
  GameObject* holder = engine.createObject("Holder");
  holder->transform().setPosition({0, 10, -20});
  GameObject* rod = holder->createChild("Rod");
  auto* cap = rod->addComponent<CapsuleCollider>();
  cap->radius = 0.5f;
  cap->height = 4;
  // 0 lays the capsule along x. The height of 4 includes the round ends, so their centres are at x
  // = -1.5 and 1.5 and the tips at -2 and 2.
  cap->direction = 0;
  // A one-triangle mesh floor high up, facing up.
  GameObject* sheet = engine.createObject("Sheet");
  sheet->transform().setPosition({30, 5, 30});
  auto* mesh = sheet->addComponent<MeshCollider>();
  // The slanted edge is the line x + z = 2 in local space.
  mesh->vertices = {{-2, 0, -2}, {-2, 0, 4}, {4, 0, -2}};
  mesh->triangles = {0, 1, 2};

  RaycastHit hit;
  ASSERT_TRUE(physics.raycast({0, 10, 15}, {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.gameObject, turned);
  EXPECT_NEAR(hit.distance, 4, 1e-3f);
  ASSERT_TRUE(physics.raycast({1.8f, 15, -20}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.gameObject, rod);
  // At x = 1.8 the ray comes down 0.3 beyond the end's centre, so the surface is sqrt(0.25 - 0.09)
  // = 0.4 above the axis. A box or a plain cylinder would give 0.5.
  EXPECT_NEAR(hit.point.y, 10 + std::sqrt(0.25f - 0.09f), 2e-3f);
  // Just past the tip at x = 2.
  EXPECT_FALSE(physics.raycast({2.2f, 15, -20}, {0, -1, 0}, 10, hit));
  ASSERT_TRUE(physics.raycast({30, 8, 30}, {0, -1, 0}, 10, hit));
  EXPECT_EQ(hit.gameObject, sheet);
  EXPECT_NEAR(hit.distance, 3, 1e-3f);
  // Local (3, 3) is inside the triangle's bounding square but beyond its slanted edge, so a test
  // against bounds alone would wrongly hit.
  EXPECT_FALSE(physics.raycast({33, 8, 33}, {0, -1, 0}, 10, hit));
}

// The world looks again at a static shape only when told it changed: every way of
// changing one after it was built must reach the rays that follow.
TEST(StaticShapeChanges, ReachTheRaysThatFollow) {
  struct Case {
    const char* what;
    std::function<void(GameObject& holder, GameObject& wall, BoxCollider& c)> change;
    float distance;  // from the origin to the wall's near face; 0: no hit
  };
  // The wall starts with its centre at x = 10 and is 1 deep, so its near face is at 9.5. Making it
  // 3 deep gives 10 - 1.5 = 8.5, and moving its parent by -4 gives 5.5. Turning the parent by 180
  // degrees puts the wall behind the ray, so there is no hit.
  const Case cases[] = {
      {"left alone", [](GameObject&, GameObject&, BoxCollider&) {}, 9.5f},
      {"resized in code", [](GameObject&, GameObject&, BoxCollider& c) { c.size = {3, 4, 4}; }, 8.5f},
      {"re-centred in code", [](GameObject&, GameObject&, BoxCollider& c) { c.center = {-2, 0, 0}; }, 7.5f},
      {"resized as a scene file or QA script writes it",
       [](GameObject&, GameObject&, BoxCollider& c) {
         // Goes through the reflected field by name instead of the C++ member. An empty string
         // means the value was accepted.
         EXPECT_EQ(Registry::global().find("BoxCollider")->field("size")->set(&c, ValueList{5, 4, 4}), "");
       },
       7.5f},
      {"moved with its parent",
       [](GameObject& holder, GameObject&, BoxCollider&) { holder.transform().setPosition({-4, 0, 0}); }, 5.5f},
      {"turned with its parent",
       [](GameObject& holder, GameObject&, BoxCollider&) { holder.transform().setEulerAngles({0, 180, 0}); }, 0},
      {"scaled", [](GameObject&, GameObject& wall, BoxCollider&) { wall.transform().setLocalScale({3, 1, 1}); }, 8.5f},
      {"made a trigger", [](GameObject&, GameObject&, BoxCollider& c) { c.isTrigger = true; }, 0},
  };
  Log::setEcho(false);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Engine engine;
    GameObject* holder = engine.createObject("Holder");
    GameObject* wall = holder->createChild("Wall");
    wall->transform().setLocalPosition({10, 2, 0});
    auto* c = wall->addComponent<BoxCollider>();
    c->size = {1, 4, 4};
    Physics& physics = engine.service<Physics>();
    RaycastHit hit;
    // Lets the world take in the shape before it changes. Without this step and the first ray, a
    // change could pass merely because the shape had not been built yet.
    engine.step(kFrame);
    EXPECT_TRUE(physics.raycast({0, 2, 0}, {1, 0, 0}, 20, hit));
    k.change(*holder, *wall, *c);
    // Gameplay code may move a shape and cast at it in the same frame.
    for (const char* when : {"the same frame", "the next step"}) {
      SCOPED_TRACE(when);
      // The first pass runs before any step and the second after one, so a change must show at
      // once and must also last.
      const bool got = physics.raycast({0, 2, 0}, {1, 0, 0}, 20, hit);
      EXPECT_EQ(got, k.distance > 0);
      // Reads the hit only when there is one; a wrong hit or miss has already been reported above.
      if (got && k.distance > 0) {
        EXPECT_NEAR(hit.distance, k.distance, 1e-3f);
      }
      engine.step(kFrame);
    }
  }
}

}  // namespace
}  // namespace engine::test
