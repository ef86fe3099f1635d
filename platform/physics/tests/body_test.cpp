/*
 * Drives rigid bodies through a real Engine and compares their motion with values worked out by
 * hand: gravity, drag, forces, teleports, fast impacts, compound bodies and repeatability. The
 * fixture tests share one ground box; they write fields on a Rigidbody, step the engine, then read
 * velocity and pose back from the same component and its transform. Where a speed is checked
 * closely, the expected value is built up over 0.02 s steps. The determinism test builds its own
 * scene twice instead of using the fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/physics/tests/physics_scene.h"

namespace engine::test {
namespace {

class Bodies : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    // One unit thick and centred at y = -0.5, so its top face is at y = 0 and a ball of radius 0.5
    // rests with its centre at 0.5.
    box(engine, "Ground", {0, -0.5f, 0}, {40, 1, 40}, kTrackLayer);
  }
  Engine engine;
};

TEST_F(Bodies, AKinematicBodyStaysUnderGravityAndFallsWhenReleased) {
  Rigidbody* rb = ball(engine, "Held", {0, 5, 0});
  rb->isKinematic = true;
  run(engine, 1);
  EXPECT_EQ(rb->transform().position(), Vec3(0, 5, 0));
  rb->isKinematic = false;
  run(engine, 0.5);
  float y = rb->transform().position().y;
  // Free fall for 0.5 s covers 0.5 * 9.81 * 0.25 = 1.23 m, so y should be near 3.77; the 0.3
  // leaves room for how frames of 1/60 s line up with physics steps.
  EXPECT_LT(y, 5 - 0.5f * 9.81f * 0.25f + 0.3f);
  EXPECT_LT(rb->velocity.y, -3);
  run(engine, 2);
  EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.02f);
}

TEST_F(Bodies, FallsAsGravitySaysAndDragSlowsIt) {
  Rigidbody* free = ball(engine, "Free", {0, 100, 0});
  Rigidbody* dragged = ball(engine, "Dragged", {5, 100, 0});
  dragged->drag = 0.51f;
  run(engine, 1);
  // 50 steps of 0.02 s: semi-implicit Euler gives v = g t exactly.
  EXPECT_NEAR(free->velocity.y, -9.81f, 1e-3f);
  // Each step keeps 1 / (1 + drag dt) of the speed, then gravity adds its share.
  float v = 0;
  // Ends near -7.73 m/s against -9.81 for the free ball, which is why a gap of more than 1 is a
  // fair check below.
  for (int i = 0; i < 50; ++i) v = v / (1 + 0.51f * 0.02f) - 9.81f * 0.02f;
  EXPECT_NEAR(dragged->velocity.y, v, 1e-3f);
  EXPECT_GT(dragged->velocity.y, free->velocity.y + 1);
}

// With gravity off, a speed can come from the applied force alone. Forces last for one physics
// step, so the continuous ones are added again before every 0.02 s step, while the impulse is
// given once: 4 / 2 kg = 2 m/s.
TEST_F(Bodies, ForcesAndTorquesByMode) {
  engine.service<Physics>().setGravity({0, 0, 0});
  Rigidbody* pushed = ball(engine, "Pushed", {0, 10, 0}, 0.5f, 2);
  Rigidbody* kicked = ball(engine, "Kicked", {5, 10, 0}, 0.5f, 2);
  Rigidbody* spun = ball(engine, "Spun", {10, 10, 0}, 0.5f, 2);
  engine.step(kFrame);
  kicked->addForce({4, 0, 0}, ForceMode::Impulse);
  for (int i = 0; i < 50; ++i) {
    pushed->addForce({2, 0, 0});  // 1 m/s^2 on 2 kg
    spun->addTorque({0, 3, 0}, ForceMode::Acceleration);
    engine.step(0.02);
  }
  EXPECT_NEAR(pushed->velocity.x, 1, 1e-3f);
  EXPECT_NEAR(kicked->velocity.x, 2, 1e-3f);
  float w = 0;  // the default angular drag of 0.05 takes its share every step
  // Acceleration mode leaves the inertia out, so each step adds 3 * 0.02 rad/s; after 50 steps w
  // is about 2.93 rather than 3.
  for (int i = 0; i < 50; ++i) w = w / (1 + 0.05f * 0.02f) + 3 * 0.02f;
  EXPECT_NEAR(spun->angularVelocity.y, w, 1e-3f);
  // A solid sphere's inertia: 2/5 m r^2.
  EXPECT_NEAR(spun->inertiaTensor().x, 0.4f * 2 * 0.25f, 1e-4f);
}

TEST_F(Bodies, SwitchedOffItLeavesTheWorldAndComesBackAtRest) {
  Rigidbody* rb = ball(engine, "Ball", {0, 10, 0});
  Physics& physics = engine.service<Physics>();
  run(engine, 0.5);
  // Proves the ball was really falling, otherwise the zero velocity checked after switching it on
  // again would mean nothing.
  ASSERT_LT(rb->velocity.y, -3);
  int before = physics.worldObjectCount();
  rb->gameObject()->setActive(false);
  // The count drops at once, with no step in between.
  EXPECT_EQ(physics.worldObjectCount(), before - 1);
  Vec3 where = rb->transform().position();
  run(engine, 0.5);
  EXPECT_EQ(rb->transform().position(), where);
  rb->gameObject()->setActive(true);
  EXPECT_EQ(rb->velocity, Vec3::zero());
  engine.step(kFrame);
  // One step of gravity adds about 0.2 m/s, while a ball that had kept its old speed would be near
  // -4.9.
  EXPECT_GT(rb->velocity.y, -0.5f);  // started again from rest

  rb->setEnabled(false);
  RaycastHit hit;
  // The ray starts 3 above the centre and ends 0.1 above it, so it must cross the sphere's top at
  // 0.5 if the collider is still there.
  EXPECT_FALSE(physics.raycast(where + Vec3(0, 3, 0), {0, -1, 0}, 2.9f, hit));  // its collider went too
  rb->setEnabled(true);
  EXPECT_TRUE(physics.raycast(rb->transform().position() + Vec3(0, 3, 0), {0, -1, 0}, 2.9f, hit));
}

TEST_F(Bodies, TeleportAndMovingByHandPlaceTheBodyAtRest) {
  Rigidbody* rb = ball(engine, "Ball", {0, 10, 0});
  run(engine, 0.5);
  rb->teleport({3, 4, 5}, Quat::euler(0, 90, 0));
  EXPECT_EQ(rb->transform().position(), Vec3(3, 4, 5));
  EXPECT_EQ(rb->velocity, Vec3::zero());
  engine.step(0.02);
  // Exactly one step's worth of gravity: the speed gained in the fall before the teleport is gone.
  EXPECT_NEAR(rb->velocity.y, -9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(rb->transform().eulerAngles().y, 90, 1e-3f);

  run(engine, 0.3);
  // Unlike teleport(), a plain transform write reaches the body at the next physics step, with the
  // same result: it starts from rest at the new place.
  rb->transform().setPosition({-3, 6, 0});
  engine.step(0.02);
  EXPECT_NEAR(rb->velocity.y, -9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(rb->transform().position().x, -3, 1e-5f);
}

TEST_F(Bodies, AFastSmallBodyDoesNotTunnelThroughAThinFloor) {
  box(engine, "Sheet", {0, 5, 0}, {4, 0.1f, 4});
  Rigidbody* pellet = ball(engine, "Pellet", {0, 8, 0}, 0.05f, 0.1f);
  pellet->velocity = {0, -40, 0};  // 0.8 m a step against a floor 0.1 thick
  run(engine, 0.5);
  // Resting on the sheet puts the centre near 5.1; a pellet that passed through would have reached
  // the ground, close to y = 0.
  EXPECT_GT(pellet->transform().position().y, 5);
}

TEST_F(Bodies, NothingMovesAtTimeScaleZero) {
  Rigidbody* rb = ball(engine, "Ball", {0, 10, 0});
  run(engine, 0.2);
  Vec3 at = rb->transform().position();
  engine.time().timeScale = 0;
  // The engine is still stepped 60 times here; the zero time scale alone must hold the ball in
  // mid-air.
  run(engine, 1);
  EXPECT_EQ(rb->transform().position(), at);
}

TEST_F(Bodies, ChildCollidersMakeOneBodyAboutItsCentreOfMass) {
  // A dumbbell: two balls on child objects, heavy end down, tipped over.
  GameObject* bell = engine.createObject("Bell");
  bell->transform().setPosition({0, 3, 0});
  bell->transform().setEulerAngles({0, 0, 30});
  auto* rb = bell->addComponent<Rigidbody>();
  rb->mass = 4;
  rb->centerOfMass = {0, -0.5f, 0};
  for (float y : {-1.0f, 1.0f}) {
    GameObject* end = bell->createChild(y < 0 ? "Low" : "High");
    end->transform().setLocalPosition({0, y, 0});
    end->addComponent<SphereCollider>()->radius = 0.3f;
  }
  run(engine, 4);
  Physics& physics = engine.service<Physics>();
  // The two child spheres belong to the parent's body and add no world objects of their own.
  EXPECT_EQ(physics.worldObjectCount(), 2);  // ground + the bell
  Vec3 low = bell->find("Low")->transform().position();
  Vec3 high = bell->find("High")->transform().position();
  // The balls sit at local y -1 and 1, so they must stay 2 apart however the bell tumbles.
  EXPECT_NEAR(distance(low, high), 2, 1e-3f);
  EXPECT_GT(low.y, 0.25f);
  // The centre of mass lies 0.5 below the origin along the bell's own up axis, so its world height
  // depends on the tilt.
  EXPECT_NEAR(rb->worldCenterOfMass().y, bell->transform().position().y - 0.5f * bell->transform().up().y, 1e-4f);
}

// The same scene stepped twice gives the same bits.
Vec3 tumble() {
  // A new engine for each call, so both runs start from a freshly built scene.
  Engine engine;
  Log::setEcho(false);
  box(engine, "Ground", {0, -0.5f, 0}, {40, 1, 40}, kTrackLayer);
  GameObject* ramp = box(engine, "Ramp", {0, 0, 4}, {4, 1, 6});
  ramp->transform().setEulerAngles({-20, 0, 0});
  Rigidbody* last = nullptr;
  for (int i = 0; i < 6; ++i) {
    last = ball(engine, "B" + std::to_string(i), {0.3f * static_cast<float>(i) - 0.7f, 3.0f + static_cast<float>(i), 6});
    last->velocity = {0.1f * static_cast<float>(i), 0, -1};
  }
  GameObject* crate = box(engine, "Crate", {0.2f, 6, 5}, {1, 1, 1});
  crate->transform().setEulerAngles({10, 20, 30});
  crate->addComponent<Rigidbody>();
  run(engine, 5);
  // The sum brings the crate and the last ball into one value, so a drift in either one shows in
  // the comparison.
  Vec3 p = crate->transform().position() + last->transform().position();
  return p;
}

// Compares raw bytes rather than nearly equal floats, so even a difference in the last bit fails.
TEST(Determinism, TheSameRunGivesTheSameBits) {
  Vec3 a = tumble();
  Vec3 b = tumble();
  EXPECT_EQ(std::memcmp(&a, &b, sizeof(Vec3)), 0);
}

}  // namespace
}  // namespace engine::test
