// The characters' and props' drivers, through the engine loop.
#include <gtest/gtest.h>

#include <set>

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/tests/ride_scene.h"
#include "rider_track/ai_look.h"
#include "rider_track/ai_look_updated.h"
#include "rider_track/animation_script.h"
#include "rider_track/change_drag.h"
#include "rider_track/coin_pickup.h"
#include "rider_track/hinge_joint_connection.h"
#include "rider_track/ik_control.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

// Builds small scenes of props and characters, runs them through the engine loop and checks where
// heads, hands, spins and joints end up. Helpers place tagged objects, measure how far a head is
// off a point and assemble a flag-waver with jointed arms; the fixture supplies a new engine and a
// fixed random seed. Two clocks are at work, frames at 60 a second and physics steps at 50, so
// tests that need exactly one physics step per call step by 0.02 s instead. The drag test at the
// end uses a ride scene with a drivable bike in place of the fixture.
constexpr double kFrame = 1.0 / 60;

void Step(engine::Engine& e, double seconds) {
  // Rounds to the nearest frame so that a product just under a whole number does not lose one; 0.1
  // s is 6 frames.
  for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) e.step(kFrame);
}

GameObject* At(engine::Engine& e, const std::string& name, const Vec3& p, const std::string& tag = "") {
  GameObject* go = e.createObject(name);
  go->tag = tag;
  go->transform().setPosition(p);
  return go;
}

// How far a head is from facing a point, degrees.
float Off(const GameObject& head, const Vec3& p) {
  // Compares whole rotations, so a roll of the head would count as well as a wrong direction. The
  // point must differ from the head's position, or there is no direction to look along.
  return angleBetween(head.transform().rotation(), Quat::lookRotation(p - head.transform().position()));
}

class Characters : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    // The generator is global, so it is seeded before each test; otherwise the picks would depend
    // on which tests ran earlier.
    engine::Random::global().setSeed(3);
  }
  engine::Engine e;
};

TEST_F(Characters, AILookTakesTheNearestOfTheLastTagThatHasObjectsThenTurnsThreeTimesItsStep) {
  At(e, "NearA", {0, 0, 2}, "A");
  At(e, "FarB", {0, 0, -30}, "B");
  GameObject* nearB = At(e, "NearB", {10, 0, 0}, "B");
  GameObject* head = At(e, "Head", {0, 0, 0});
  auto* look = head->addComponent<AILook>();
  // Both tags have objects, and the later one wins: NearA is only 2 away, yet the target comes
  // from B, where 10 beats 30.
  look->TargetTag = {"A", "B"};
  Step(e, 0.5);
  ASSERT_EQ(look->target.get(), nearB);
  EXPECT_GT(look->timeAIattack, 0);
  // Half a second has gone by, so the bound shows that this value does not add up over the whole
  // run.
  EXPECT_LT(look->timeAIattack, 0.05f);
  // Each physics step closes 3 x 0.02 of what is left of the turn.
  const float before = Off(*head, nearB->transform().position());
  e.step(0.02);
  // After about 25 steps some 19 of the 90 degrees are left, and one more step removes about 1.1.
  // The tolerance of 0.2 therefore tells one step from none or two.
  EXPECT_NEAR(Off(*head, nearB->transform().position()), before * 0.94f, 0.2f);
  Step(e, 3);
  EXPECT_LT(Off(*head, nearB->transform().position()), 1);
}

TEST_F(Characters, AILookUpdatedKeepsSearchingUntilSomethingComesWithinItsDistance) {
  GameObject* face = At(e, "Face", {0, 0, 50}, "Face");
  GameObject* turret = At(e, "Turret", {0, 0, 0});
  auto* look = turret->addComponent<AILookUpdated>();
  look->Distance = 20;
  // Starts the turret a quarter turn away from the face, so that both staying still and turning
  // later can be seen in its rotation.
  turret->transform().setRotation(Quat::angleAxis(90, Vec3::up()));
  const Quat start = turret->transform().rotation();
  Step(e, 1);
  EXPECT_FALSE(look->target);
  // An exact match is right here: with no target the rotation must not be touched at all.
  EXPECT_EQ(turret->transform().rotation(), start);
  face->transform().setPosition({0, 0, 10});
  // A single frame is enough to find the face at 10, inside the distance of 20, although the
  // searches of the whole second before came up empty.
  e.step(kFrame);
  ASSERT_EQ(look->target.get(), face);
  Step(e, 0.5);
  EXPECT_LT(Off(*turret, {0, 0, 10}), 1);
}

TEST_F(Characters, AnimationScriptSpinsBobsEvenlyAndPulsesOnlyWhenAnimated) {
  // Both props get the same settings apart from isAnimated, so a difference between them can come
  // only from that flag.
  auto prop = [&](bool animated) {
    GameObject* go = At(e, "Prop", {0, 5, 0});
    auto* a = go->addComponent<AnimationScript>();
    a->isAnimated = animated;
    a->isRotating = a->isFloating = a->isScaling = true;
    a->rotationAngle = {0, 90, 0};
    // Multiplies the 90 degrees above into 180 a second, or 3.6 in a step of 0.02 s.
    a->rotationSpeed = 2;
    // Moved once a physics step: 50 steps of 0.01 lift the prop by 0.5 in the first second, from 5
    // to 5.5.
    a->floatSpeed = 0.01f;
    a->floatRate = 1;
    a->startScale = {1, 1, 1};
    a->endScale = {2, 2, 2};
    a->scaleSpeed = 5;
    a->scaleRate = 2;
    return go;
  };
  GameObject* still = prop(false);
  GameObject* live = prop(true);
  float high = 5, low = 5;
  bool spunHalf = false;
  // Six seconds in steps the length of a physics step, long enough for the prop to swing as far
  // below its starting height as above it.
  for (int step = 0; step < 50 * 6; ++step) {
    e.step(0.02);
    high = std::max(high, live->transform().position().y);
    low = std::min(low, live->transform().position().y);
    // Counting from 0, this is the 50th step and so the end of the first second. The spin has to
    // be sampled here because the prop keeps turning afterwards.
    if (step == 49) {
      // One second at 180 degrees a second: half a turn; and grown most of the way to 2.
      spunHalf = std::fabs(angleBetween(live->transform().rotation(), Quat::identity()) - 180) < 1;
      EXPECT_NEAR(live->transform().localScale().x, 2, 0.05f);
      EXPECT_NEAR(live->transform().position().y, 5.5f, 0.02f);
    }
  }
  EXPECT_TRUE(spunHalf);
  EXPECT_NEAR(high, 5.5f, 0.02f);
  EXPECT_NEAR(low, 4.5f, 0.02f);
  // Exact comparisons, since a prop that is not animated should have none of its position,
  // rotation or scale written.
  EXPECT_EQ(still->transform().position(), (Vec3{0, 5, 0}));
  EXPECT_EQ(still->transform().rotation(), Quat::identity());
  EXPECT_EQ(still->transform().localScale(), Vec3::one());
}

TEST_F(Characters, SpinsFollowChangesOfSpeedAndFrameTime) {
  GameObject* coin = At(e, "Coin", {0, 1, 0});
  // The coin spins this child and not itself, so the angle is read from the child's local
  // rotation.
  GameObject* picture = coin->createChild("Picture");
  auto* pickup = coin->addComponent<CoinPickup>();
  pickup->Picture = picture;
  auto* prop = At(e, "Prop", {0, 5, 0})->addComponent<AnimationScript>();
  prop->isAnimated = prop->isRotating = true;
  prop->rotationAngle = {0, 1, 0};
  // The expected angles are running totals. Half a second at 150 gives 75; half a second at -60
  // takes off 30 and leaves 45; a time scale of 0 adds nothing; a full second at 90 and half speed
  // adds 45 and makes 90.
  struct Phase {
    float speed;  // degrees a second
    double timeScale;
    int frames;
    float coinTurned, propTurned;  // degrees so far
  };
  // The prop turns on the physics clock, 50 steps a second; the coin on the frame's.
  const Phase phases[] = {{150, 1, 30, 75, 75}, {-60, 1, 30, 45, 45}, {150, 0, 30, 45, 45}, {90, 0.5, 60, 90, 90}};
  for (const Phase& p : phases) {
    // The new speed has to act on the angle reached so far. Total time multiplied by the current
    // speed would give -60 after the second phase, where 45 is expected.
    pickup->Spin = p.speed;
    prop->rotationSpeed = p.speed;
    e.time().timeScale = p.timeScale;
    for (int i = 0; i < p.frames; ++i) e.step(kFrame);
    EXPECT_LT(angleBetween(picture->transform().localRotation(), Quat::angleAxis(p.coinTurned, Vec3::up())), 0.2f)
        << p.speed;
    EXPECT_LT(angleBetween(prop->transform().localRotation(), Quat::angleAxis(p.propTurned, Vec3::up())), 0.2f)
        << p.speed;
  }
}

// A flag-waver: a body with an animator and two arms, holding a flag pole whose
// grip points are the pose's IK points.
struct Waver {
  // Plain pointers into the scene, so a Waver must not be used after the engine it was made with
  // is gone.
  GameObject *body, *flag, *leftHand, *rightHand;
  IKControl* ik;
  engine::Animator* animator;
};

// Builds the arms first and the poses second. The order of the poses matters: Carry becomes index
// 0 and Wave index 1, the values that ClassNum is checked against.
Waver MakeWaver(engine::Engine& e) {
  Waver w;
  w.body = At(e, "FlagWaver", {0, 0, 0});
  w.animator = w.body->addComponent<engine::Animator>();
  // One pass per arm, with side as the mirror sign: the left shoulder sits at x = -0.2 and the
  // right at 0.2.
  for (auto [goal, side] : {std::pair{engine::AvatarIKGoal::LeftHand, -1.0f}, {engine::AvatarIKGoal::RightHand, 1.0f}}) {
    GameObject* shoulder = w.body->createChild(side < 0 ? "LeftShoulder" : "RightShoulder");
    shoulder->transform().setLocalPosition({0.2f * side, 1.4f, 0});
    GameObject* elbow = shoulder->createChild("Elbow");
    elbow->transform().setLocalPosition({0, -0.28f, 0.02f});
    GameObject* hand = elbow->createChild("Hand");
    hand->transform().setLocalPosition({0, -0.26f, 0.05f});
    // Ties an IK goal to the three joints that can bring the hand there. Only the hands get a
    // chain; the feet have none.
    w.animator->Limbs.push_back({goal, shoulder, elbow, hand});
    (side < 0 ? w.leftHand : w.rightHand) = hand;
  }
  w.flag = w.body->createChild("Flag");
  w.ik = w.body->addComponent<IKControl>();
  w.ik->player = w.body;
  w.ik->animator = w.animator;
  w.ik->Gun = w.flag;
  // The lift raises the whole grip and tilts the flag more: 0 gives a height of 1.1 and 20
  // degrees, 0.5 gives 1.6 and 40 degrees.
  for (float lift : {0.0f, 0.5f}) {
    GameObject* pose = w.body->createChild(lift == 0 ? "Carry" : "Wave");
    IKControl::IKPointsClass set;
    set.GunTransform = pose->createChild("Grip");
    set.GunTransform->transform().setLocalPosition({0, 1.1f + lift, 0.35f});
    set.GunTransform->transform().setLocalRotation(Quat::angleAxis(20 + 40 * lift, Vec3::forward()));
    set.leftHand = pose->createChild("LeftGrip");
    set.leftHand->transform().setLocalPosition({-0.05f, 1.0f + lift, 0.35f});
    set.rightHand = pose->createChild("RightGrip");
    set.rightHand->transform().setLocalPosition({0.05f, 1.3f + lift, 0.35f});
    w.ik->IKPoints.push_back(set);
  }
  return w;
}

TEST_F(Characters, IKControlHoldsTheFlagAtThePosesGripAndPutsBothHandsOnIt) {
  Waver w = MakeWaver(e);
  w.ik->ikActive = true;
  Step(e, 0.1);
  const IKControl::IKPointsClass& carry = w.ik->IKPoints[0];
  EXPECT_EQ(w.ik->ClassNum, 0);
  // Local positions can be compared because the flag and the pose share the body as parent and the
  // pose sits at the body's origin.
  EXPECT_EQ(w.flag->transform().localPosition(), carry.GunTransform->transform().localPosition());
  for (auto goal : {engine::AvatarIKGoal::RightHand, engine::AvatarIKGoal::LeftHand, engine::AvatarIKGoal::RightFoot,
                    engine::AvatarIKGoal::LeftFoot}) {
    // All four goals get full weight, the feet included, although the animator has limbs for the
    // hands alone.
    EXPECT_EQ(w.animator->getIKPositionWeight(goal), 1);
    EXPECT_EQ(w.animator->getIKRotationWeight(goal), 1);
  }
  // The arm is about 0.545 long and the left grip about 0.552 from the shoulder, so a fully
  // stretched arm ends some 0.007 short. The tolerance of 0.01 has to cover that; the same holds
  // for the right hand in the raised pose.
  EXPECT_LT(distance(w.leftHand->transform().position(), carry.leftHand->transform().position()), 0.01f);
  EXPECT_LT(distance(w.rightHand->transform().position(), carry.rightHand->transform().position()), 0.01f);

  w.ik->playerState = PlayerState::Aiming;  // raises the flag to wave it
  Step(e, 0.1);
  const IKControl::IKPointsClass& wave = w.ik->IKPoints[1];
  EXPECT_EQ(w.ik->ClassNum, 1);
  EXPECT_LT(angleBetween(w.flag->transform().localRotation(), wave.GunTransform->transform().localRotation()), 0.01f);
  EXPECT_LT(distance(w.rightHand->transform().position(), wave.rightHand->transform().position()), 0.01f);

  w.ik->ikActive = false;  // lets go with the right hand only
  Step(e, 0.1);
  EXPECT_EQ(w.animator->getIKPositionWeight(engine::AvatarIKGoal::RightHand), 0);
  EXPECT_EQ(w.animator->getIKRotationWeight(engine::AvatarIKGoal::RightHand), 0);
  // The left hand keeps the weight it was given while IK was active.
  EXPECT_EQ(w.animator->getIKPositionWeight(engine::AvatarIKGoal::LeftHand), 1);
  w.ik->IKPoints.resize(1);  // no point set for the pose any more: nothing breaks
  w.ik->ikActive = true;
  Step(e, 0.1);
  // The index still follows the player's state to 1 while the list now holds index 0 alone, so it
  // has to be checked against the list's size before use.
  EXPECT_EQ(w.ik->ClassNum, 1);
}

TEST_F(Characters, TheIdleBehavioursPickEachOfFourIdlesAtRandom) {
  GameObject* go = At(e, "Spectator", {0, 0, 0});
  auto* a = go->addComponent<engine::Animator>();
  engine::AnimatorState idle{"Idle", "", "idle", {}, 0, ""}, cheer{"Cheer", "Crowd", "idle", {}, 0, ""};
  a->States = {idle, cheer};
  // The first entry is tied to the Idle state by its name, the second to Cheer through the group
  // name Crowd that they share.
  a->Behaviours = {{"Idle", "", "stateMachine"}, {"", "Crowd", "stateMachineBehavior"}};
  std::set<int> picked;
  // If the four idles are equally likely, the chance that 40 picks miss one of them is about 4 in
  // 100,000, and the fixed seed makes the outcome repeat.
  for (int i = 0; i < 40; ++i) {
    // Any value other than 0 would do: it makes the 0 read after entering Idle proof of a reset.
    // It is set again before Cheer for the same reason.
    a->setInteger("State", 5);
    a->play("Idle");
    const int r = a->getInteger("idle");
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 3);
    EXPECT_EQ(a->getInteger("State"), 0);
    picked.insert(r);
    a->setInteger("State", 5);
    a->play("Cheer");
    EXPECT_EQ(a->getInteger("State"), 0);  // left Idle: reset
  }
  EXPECT_EQ(picked.size(), 4u);
  const int r = a->getInteger("idle");
  EXPECT_EQ(engine::Log::count("a ja"), 40);
  // "random value" and "random value1", each followed by the pick, once a pick.
  EXPECT_GE(engine::Log::count("random value1" + std::to_string(r)), 1);
  EXPECT_EQ(engine::Log::count("random value" + std::to_string(r)),
            engine::Log::count("random value1" + std::to_string(r)));
}

TEST_F(Characters, HingeJointConnectionChainsEachChildToTheNext) {
  GameObject* bridge = At(e, "RopeBridge", {0, 5, 0});
  for (int i = 0; i < 3; ++i) {
    GameObject* plank = bridge->createChild("Plank" + std::to_string(i));
    // Planks 0.9 long and 1 apart leave gaps of 0.1, and the hinge anchor at 0.5 falls in the
    // middle of the gap.
    plank->transform().setLocalPosition({static_cast<float>(i), 0, 0});
    plank->addComponent<engine::BoxCollider>()->size = {0.9f, 0.1f, 2};
    plank->addComponent<engine::Rigidbody>();
    plank->addComponent<engine::HingeJoint>()->anchor = {0.5f, 0, 0};
  }
  auto* chain = bridge->addComponent<HingeJointConnection>();
  // The planks must exist before this step, which collects them in child order and links the
  // joints.
  e.step(kFrame);
  ASSERT_EQ(chain->Objects.size(), 3u);
  auto joint = [&](size_t i) { return chain->Objects[i]->getComponent<engine::HingeJoint>(); };
  auto body = [&](size_t i) { return chain->Objects[i]->getComponent<engine::Rigidbody>(); };
  EXPECT_EQ(joint(0)->connectedBody.get(), body(1));
  EXPECT_EQ(joint(1)->connectedBody.get(), body(2));
  // The last plank has no next one to connect to.
  EXPECT_FALSE(joint(2)->connectedBody);
  Step(e, 1);
  // The last plank's own joint holds it to the world, and the rest hang on it.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(joint(i)->isBuilt());
  // The same hinge point seen from both planks: 0.5 along the first is -0.5 along the second. A
  // second of gravity must not pull the two apart.
  EXPECT_LT(distance(chain->Objects[0]->transform().transformPoint({0.5f, 0, 0}),
                     chain->Objects[1]->transform().transformPoint({-0.5f, 0, 0})),
            0.05f);
}

TEST(ChangeDragTest, NoDragOnTheGroundAndAirDragFromTheFrameTheBikeLeavesIt) {
  engine::test::Ride ride({engine::test::kRampLane, 0.6f, 0});
  ride.bike->addComponent<ChangeDrag>();
  // Lets the bike settle on its wheels before the ground state is read.
  ride.run(0.2);
  EXPECT_TRUE(ride.controller->grounded);
  EXPECT_EQ(ride.body->drag, 0);
  ride.hold(engine::VehicleControl::Throttle, true);
  bool flew = false;
  // The check runs inside the ride, so drag has to match the grounded flag each time it is called,
  // not merely at the end.
  ride.run(8, [&] {
    if (ride.controller->grounded) {
      EXPECT_EQ(ride.body->drag, 0);
    } else {
      flew = true;
      EXPECT_EQ(ride.body->drag, ChangeDrag::kAirDrag);
    }
  });
  // Without this a ride that never left the ground would pass with the air drag untested.
  EXPECT_TRUE(flew);
}

}  // namespace
