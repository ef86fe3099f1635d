#include <gtest/gtest.h>

#include "platform/physics/cone_joint.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/tests/physics_scene.h"

namespace engine::test {
namespace {

// Links one unit long along x, laid out level from the anchor at (0, 10, 0),
// each hinged at its left end about z: the chain swings down and must hold.
std::vector<Rigidbody*> chain(Engine& e, int links) {
  std::vector<Rigidbody*> out;
  GameObject* root = e.createObject("Chain");
  for (int i = 0; i < links; ++i) {
    GameObject* link = root->createChild("Link" + std::to_string(i));
    link->transform().setPosition({0.5f + static_cast<float>(i), 10, 0});
    link->addComponent<BoxCollider>()->size = {1, 0.2f, 0.2f};
    out.push_back(link->addComponent<Rigidbody>());
    auto* hinge = link->addComponent<HingeJoint>();
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 0, 1};
  }
  // As a scene's chain builder does: each link hangs on the one before it.
  for (int i = 1; i < links; ++i) out[static_cast<size_t>(i)]->gameObject()->getComponent<HingeJoint>()->connectedBody = out[static_cast<size_t>(i - 1)];
  return out;
}

Vec3 end(Rigidbody* link, float side) { return link->transform().transformPoint({0.5f * side, 0, 0}); }

TEST(Joints, AHingeChainHoldsTogetherWhileItSwings) {
  Log::setEcho(false);
  Engine engine;
  auto links = chain(engine, 5);
  float lowest = 10;
  for (int step = 0; step < 180; ++step) {
    engine.step(kFrame);
    for (size_t i = 1; i < links.size(); ++i) EXPECT_LT(distance(end(links[i], -1), end(links[i - 1], 1)), 0.05f);
    EXPECT_LT(distance(end(links[0], -1), {0, 10, 0}), 0.05f);
    lowest = std::min(lowest, end(links.back(), 1).y);
  }
  EXPECT_EQ(engine.service<Physics>().jointCount(), 5);
  EXPECT_LT(lowest, 10 - 4.0f);  // it swung down through nearly its full length
  // Hinged about z only: nothing leaves the plane it swings in.
  for (Rigidbody* rb : links) EXPECT_NEAR(rb->transform().position().z, 0, 0.02f);
}

TEST(Joints, AJointWaitsForBothBodiesAndFollowsThemOffAndOn) {
  Log::setEcho(false);
  Engine engine;
  auto links = chain(engine, 2);
  auto* joint = links[1]->gameObject()->getComponent<HingeJoint>();
  EXPECT_FALSE(joint->isBuilt());  // made at the next physics step
  run(engine, 0.05);
  EXPECT_TRUE(joint->isBuilt());
  links[0]->setEnabled(false);
  EXPECT_FALSE(joint->isBuilt());
  run(engine, 0.05);
  EXPECT_FALSE(joint->isBuilt());
  EXPECT_EQ(engine.service<Physics>().jointCount(), 0);  // the first link's own joint went too
  links[0]->setEnabled(true);
  run(engine, 0.05);
  EXPECT_TRUE(joint->isBuilt());
  EXPECT_EQ(engine.service<Physics>().jointCount(), 2);
}

TEST(Joints, AJointHoldsTheBodyThatReplacesADestroyedOne) {
  Log::setEcho(false);
  Engine engine;
  auto links = chain(engine, 1);
  GameObject* link = links[0]->gameObject();
  auto* joint = link->getComponent<HingeJoint>();
  run(engine, 0.05);
  ASSERT_TRUE(joint->isBuilt());
  engine.destroy(links[0]);
  run(engine, 0.05);
  EXPECT_FALSE(joint->isBuilt());
  Rigidbody* fresh = link->addComponent<Rigidbody>();
  run(engine, 0.05);
  ASSERT_TRUE(joint->isBuilt());
  // Hung on the new body, the link swings down about its anchor, which holds.
  float lowest = 10;
  for (int step = 0; step < 60; ++step) {
    engine.step(kFrame);
    EXPECT_LT(distance(end(fresh, -1), {0, 10, 0}), 0.05f);
    lowest = std::min(lowest, end(fresh, 1).y);
  }
  EXPECT_LT(lowest, 10 - 0.5f);
}

TEST(Joints, AConeJointLetsItSwingButHoldsTheAnchor) {
  Log::setEcho(false);
  Engine engine;
  GameObject* bob = engine.createObject("Bob");
  bob->transform().setPosition({1, 5, 0});
  bob->addComponent<SphereCollider>()->radius = 0.2f;
  bob->addComponent<Rigidbody>();
  auto* cone = bob->addComponent<ConeJoint>();
  cone->anchor = {-1, 0, 0};
  cone->axis = {1, 0, 0};
  cone->swingLimit = 60;
  run(engine, 2);
  Vec3 p = bob->transform().position();
  EXPECT_NEAR(distance(p, {0, 5, 0}), 1, 0.05f);
  // Held within 60 degrees of level: it cannot hang straight down.
  EXPECT_GT(p.y, 5 - std::sin(60 * kDeg2Rad) - 0.05f);
  EXPECT_LT(p.y, 5 - 0.3f);
}

}  // namespace
}  // namespace engine::test
