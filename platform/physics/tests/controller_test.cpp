/*
 * Walks a CharacterController through a small scene and checks where it ends up, which flags
 * move() returns and which hooks run. Each test calls move() itself, stepping the engine after
 * each call where contacts matter, so the controller's motion comes from those calls and not from
 * forces.
 */
#include <gtest/gtest.h>

#include "platform/physics/character_controller.h"
#include "platform/physics/tests/physics_scene.h"

namespace engine::test {
namespace {

class Controllers : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    box(engine, "Floor", {0, -0.5f, 0}, {40, 1, 40}, kTrackLayer);
    box(engine, "Wall", {2, 2, 0}, {1, 4, 40});
    GameObject* go = engine.createObject("Walker");
    go->transform().setPosition({0, 1.05f, -3});
    cc = go->addComponent<CharacterController>();
    log = go->addComponent<ContactLog>();
  }
  Engine engine;
  CharacterController* cc = nullptr;
  ContactLog* log = nullptr;
};

// The moves add up to 3 along x and z. The wall's face at x = 1.5 stops the first at 1.0, one
// radius short, while z runs its whole length. The small downward part keeps the walker pressed to
// the floor.
TEST_F(Controllers, SlidesAlongAWallItRunsInto) {
  int flags = 0;
  for (int i = 0; i < 60; ++i) {
    flags = cc->move({0.05f, -0.02f, 0.05f});
    engine.step(kFrame);
  }
  Vec3 p = cc->transform().position();
  EXPECT_NEAR(p.x, 1.5f - 0.5f, 0.05f);  // against the wall's face, not in it
  EXPECT_LT(p.x, 1.0f);
  EXPECT_NEAR(p.z, -3 + 3, 0.05f);       // slid the whole way along it
  EXPECT_NEAR(p.y, 1.0f, 0.05f);         // standing on the floor
  EXPECT_TRUE(flags & CollisionFlags::Sides);
  EXPECT_TRUE(flags & CollisionFlags::Below);
  EXPECT_TRUE(cc->isGrounded);
  EXPECT_EQ(log->heard, (std::vector<std::string>{"hit:Floor", "hit:Wall"}));
  EXPECT_NEAR(log->last.normal.x, -1, 0.05f);
}

// The walker goes from z = -3 to 3, right through a zone that spans -0.5 to 0.5.
TEST_F(Controllers, TriggerVolumesSeeItAndRaysHitIt) {
  GameObject* zone = box(engine, "Zone", {0, 1, 0}, {2, 2, 1}, 0, true);
  auto* zoneLog = zone->addComponent<ContactLog>();
  for (int i = 0; i < 60; ++i) {
    cc->move({0, 0, 0.1f});
    engine.step(kFrame);
  }
  EXPECT_EQ(zoneLog->heard, (std::vector<std::string>{"enter:Walker", "exit:Walker"}));
  EXPECT_EQ(log->heard, (std::vector<std::string>{"enter:Zone", "exit:Zone"}));
  RaycastHit hit;
  Vec3 at = cc->transform().position();
  ASSERT_TRUE(engine.service<Physics>().raycast(at + Vec3(0, 0, -5), {0, 0, 1}, 10, hit));
  EXPECT_EQ(hit.collider, cc);
  // The ray starts 5 behind the centre and meets the surface one radius of 0.5 earlier.
  EXPECT_NEAR(hit.distance, 4.5f, 5e-3f);
}

TEST_F(Controllers, DoesNothingWhileSwitchedOff) {
  cc->setEnabled(false);
  EXPECT_EQ(cc->move({1, 0, 0}), CollisionFlags::None);
  EXPECT_NEAR(cc->transform().position().x, 0, 1e-6f);
}

}  // namespace
}  // namespace engine::test
