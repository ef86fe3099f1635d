/*
 * Checks the animator through whole engine steps: the order of behaviour hooks, the choice of
 * variant, timed moves between states, and the IK pass. Small test behaviours write what they hear
 * to a shared list or change a parameter, and a handler component sets the goals for a simple
 * two-bone arm. Expected poses follow from the channel values and bone lengths given in each test.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

// Shared by all Noter instances, since the animator makes them by name and the tests never hold
// one. It lasts for the whole run, so a test that reads it clears it first.
std::vector<std::string>& heard() {
  static std::vector<std::string> h;
  return h;
}

class Noter : public StateMachineBehaviour {
 public:
  void onStateEnter(Animator&, const std::string& s) override { heard().push_back("enter " + s); }
  void onStateExit(Animator&, const std::string& s) override { heard().push_back("exit " + s); }
  void onStateMachineEnter(Animator&, const std::string& m) override { heard().push_back("machine " + m); }
};
MS_REGISTER_BEHAVIOUR(Noter);

// A state's behaviour that re-draws the variant as the state is entered.
class PickSecond : public StateMachineBehaviour {
 public:
  // Runs inside play(), before any bone is posed, so the first pose already uses the new variant.
  void onStateEnter(Animator& a, const std::string&) override { a.setInteger("idle", 1); }
};
MS_REGISTER_BEHAVIOUR(PickSecond);

AnimatorState State(const std::string& name, const std::string& machine = "") {
  AnimatorState s;
  s.Name = name;
  s.Machine = machine;
  return s;
}

TEST(Animator, BehavioursHearTheirStatesAndMachinesInOrder) {
  Log::setEcho(false);
  heard().clear();
  Engine e;
  GameObject* go = e.createObject("Doll");
  auto* a = go->addComponent<Animator>();
  a->DefaultState = "Idle";
  a->States = {State("Idle"), State("Walk", "Moves"), State("Run", "Moves")};
  // The first slot hears one state, the second each state of the machine, and the third names a
  // type nobody registered.
  a->Behaviours = {{"Idle", "", "Noter"}, {"", "Moves", "Noter"}, {"Run", "", "Missing"}};
  e.step(kFrame);
  EXPECT_EQ(a->currentState(), "Idle");
  // Idle has no machine, so this enters Moves; the move to Run stays inside it and gives no second
  // "machine Moves".
  a->play("Walk");
  a->play("Run");
  a->play("Nowhere");  // unknown: stays
  EXPECT_EQ(a->currentState(), "Run");
  a->play("Idle");
  EXPECT_EQ(heard(), (std::vector<std::string>{"enter Idle", "exit Idle", "machine Moves", "enter Walk",
                                               "exit Walk", "enter Run", "exit Run", "enter Idle"}));
  // The slot is warned about once, when the behaviours are made, and not again when Run is
  // entered.
  EXPECT_EQ(Log::count("no state behaviour \"Missing\""), 1);
}

TEST(Animator, AParameterPicksTheVariantThatMoves) {
  Log::setEcho(false);
  Engine e;
  GameObject* go = e.createObject("Marshal");
  GameObject* head = go->createChild("Head");
  GameObject* arm = go->createChild("Arm");
  auto* a = go->addComponent<Animator>();
  AnimatorState idle = State("Idle");
  idle.Parameter = "idle";
  AnimatorMotion nod, wave;
  // Turns about x with no Bias, swings 20 degrees, no Lift, one cycle a second, starting a quarter
  // cycle in, where the sine is at its peak.
  nod.Channels = {{Handle<GameObject>(head), Vec3::right(), 0, 20, 0, 1, 0.25f}};
  wave.Channels = {{Handle<GameObject>(arm), Vec3::forward(), 90, 40, 0.1f, 1, 0.25f}};
  idle.Variants = {nod, wave};
  a->States = {idle};
  a->Behaviours = {{"Idle", "", "PickSecond"}};
  a->play("Idle");
  EXPECT_EQ(a->currentVariant(), 1);
  e.step(kFrame);
  // 90 + 40 at the peak. One frame on, the wave is about 0.995, giving 129.8 degrees and a lift of
  // 0.0995, both inside the tolerances.
  EXPECT_NEAR(angleBetween(arm->transform().localRotation(), Quat::identity()), 130, 1);
  EXPECT_NEAR(arm->transform().localPosition().y, 0.1f, 0.01f);
  // The head belongs to the variant that was not picked, so it keeps its rest pose.
  EXPECT_NEAR(angleBetween(head->transform().localRotation(), Quat::identity()), 0, 1e-3);
  a->setInteger("idle", 7);  // past the end: the last one
  EXPECT_EQ(a->currentVariant(), 1);
}

TEST(Animator, AStateWithALengthMovesOnToItsNext) {
  Log::setEcho(false);
  heard().clear();
  Engine e;
  auto* a = e.createObject("Spectator")->addComponent<Animator>();
  AnimatorState cheer = State("Cheer"), rest = State("Rest");
  cheer.Length = 0.5f;
  cheer.Next = "Rest";
  rest.Length = 1;
  rest.Next = "Cheer";
  a->States = {cheer, rest};
  a->DefaultState = "Cheer";
  a->Behaviours = {{"Cheer", "", "Noter"}};
  // Cheer runs to 0.5 s, Rest to 1.5, Cheer to 2.0 and Rest to 3.0, so 2.8 s falls well inside the
  // second Rest.
  for (int i = 0; i < 168; ++i) e.step(kFrame);  // 2.8 s
  // Only Cheer has a behaviour, so the visits to Rest leave no entry.
  EXPECT_EQ(heard(), (std::vector<std::string>{"enter Cheer", "exit Cheer", "enter Cheer", "exit Cheer"}));
  EXPECT_EQ(a->currentState(), "Rest");
}

// Sets the right hand's goal and weights every pass, as a character's driver does.
class Reach : public Component, public AnimatorIKHandler {
 public:
  Vec3 target;
  float weight = 1;
  Quat turn = Quat::identity();
  int passes = 0;
  void onAnimatorIK(int) override {
    // Counts calls, so the tests can tell that a handler ran exactly once a frame, or not at all.
    ++passes;
    auto* a = gameObject()->getComponent<Animator>();
    a->setIKPositionWeight(AvatarIKGoal::RightHand, weight);
    a->setIKRotationWeight(AvatarIKGoal::RightHand, weight);
    a->setIKPosition(AvatarIKGoal::RightHand, target);
    a->setIKRotation(AvatarIKGoal::RightHand, turn);
  }
};

struct Arm {
  GameObject *shoulder, *elbow, *hand;
  Animator* animator;
  Reach* reach;
};

// A straight arm of two 0.3 m bones along +x from a shoulder at (0, 1.5, 0),
// slightly bent so the elbow knows which way to fold.
Arm MakeArm(Engine& e) {
  // The body holds both components, because the animator looks for IK handlers on its own object
  // only.
  GameObject* body = e.createObject("FlagWaver");
  Arm arm;
  arm.shoulder = body->createChild("Shoulder");
  arm.shoulder->transform().setLocalPosition({0, 1.5f, 0});
  arm.elbow = arm.shoulder->createChild("Elbow");
  arm.elbow->transform().setLocalPosition({0.3f, 0, 0});
  // Ten degrees about z takes the hand off the shoulder-elbow line, which gives the solver a
  // bending plane.
  arm.elbow->transform().setLocalRotation(Quat::angleAxis(10, Vec3::forward()));
  arm.hand = arm.elbow->createChild("Hand");
  arm.hand->transform().setLocalPosition({0.3f, 0, 0});
  arm.animator = body->addComponent<Animator>();
  arm.animator->Limbs = {{AvatarIKGoal::RightHand, Handle<GameObject>(arm.shoulder), Handle<GameObject>(arm.elbow),
                          Handle<GameObject>(arm.hand)}};
  arm.reach = body->addComponent<Reach>();
  return arm;
}

TEST(Animator, TheIKPassPutsAHandOnItsGoalByItsWeight) {
  Log::setEcho(false);
  Engine e;
  struct Case {
    Vec3 target;
    float weight;
    // A negative value marks the weight 0 case, where the hand is compared with its earlier
    // position instead.
    float expectedGap;  // from the hand to the target afterwards
  };
  // The first two targets lie about 0.46 and 0.37 m from the shoulder, under the arm's 0.6. The
  // third is 2 m away, which leaves a gap of 1.4.
  const Case cases[] = {
      {{0.2f, 1.9f, 0.1f}, 1, 0},      // in reach
      {{-0.1f, 1.3f, 0.3f}, 1, 0},     // behind and below
      {{0, 1.5f, 2}, 1, 2 - 0.6f},     // too far: stretched towards it
      {{0.2f, 1.9f, 0.1f}, 0, -1},     // weight 0: the hand stays where the pose put it
  };
  for (const Case& c : cases) {
    Arm arm = MakeArm(e);
    const Vec3 before = arm.hand->transform().position();
    arm.reach->target = c.target;
    arm.reach->weight = c.weight;
    arm.reach->turn = Quat::angleAxis(90, Vec3::up());
    e.step(kFrame);
    EXPECT_EQ(arm.reach->passes, 1);
    const Vec3 hand = arm.hand->transform().position();
    if (c.expectedGap < 0) {
      // The animator has no states, so neither a pose nor the solver moves the hand here.
      EXPECT_LT(distance(hand, before), 1e-4f);
    } else {
      EXPECT_NEAR(distance(hand, c.target), c.expectedGap, 0.01f) << c.target.x << " " << c.target.y;
      // The solver only turns bones, so their lengths must come out unchanged.
      EXPECT_NEAR(distance(arm.shoulder->transform().position(), arm.elbow->transform().position()), 0.3f, 1e-4f);
      // The rotation goal is met in full even when the position is out of reach.
      EXPECT_LT(angleBetween(arm.hand->transform().rotation(), arm.reach->turn), 0.5f);
    }
    // The shoulder's parent is the body, so the whole arm goes with its animator before the next
    // case builds another.
    e.destroy(arm.shoulder->parent());
    e.step(kFrame);
  }
}

TEST(Animator, HandlersAddedOrDestroyedLaterAreFoundAgain) {
  Log::setEcho(false);
  Engine e;
  Arm arm = MakeArm(e);
  e.step(kFrame);
  EXPECT_EQ(arm.reach->passes, 1);
  // Adding a component changes the object's component version, which makes the next frame step
  // collect the handlers again.
  auto* late = arm.animator->gameObject()->addComponent<Reach>();
  e.step(kFrame);
  EXPECT_EQ(arm.reach->passes, 2);
  EXPECT_EQ(late->passes, 1);
  // A disabled handler may stay in the animator's list, but it is skipped when the list is walked.
  late->setEnabled(false);
  e.step(kFrame);
  EXPECT_EQ(late->passes, 1);
  // The step after this must neither call the destroyed handler nor lose the one that remains.
  e.destroy(arm.reach);
  e.step(kFrame);
  late->setEnabled(true);
  e.step(kFrame);
  e.step(kFrame);
  // One pass before it was disabled and two since it was enabled again.
  EXPECT_EQ(late->passes, 3);
}

}  // namespace
}  // namespace engine
