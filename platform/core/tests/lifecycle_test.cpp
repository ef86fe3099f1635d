/*
 * Steps a real Engine frame by frame and checks which component hooks run, in what order and in
 * which frame. Recorder components append "label:hook" lines to one record shared by the whole
 * process, and the tests compare that record with an expected list. Many of them clear it again
 * after setting up, so that the list covers just the frames of interest.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/tests/recorder.h"

using engine::Engine;
using engine::GameObject;
using engine::Handle;
using engine::test::EarlyRecorder;
using engine::test::LateRecorder;
using engine::test::Recorder;
using engine::test::record;

namespace engine::test {
// The number is the execution order, lower first. Plain Recorder has no line here and is expected
// between the two.
MS_REGISTER(LateRecorder, 50);
MS_REGISTER(EarlyRecorder, -50);
}  // namespace engine::test

namespace {

constexpr double kFrame = 1.0 / 60;

// Each test gets a fresh Engine, but the record outlives it, so SetUp must empty it or lines from
// the previous test would show up.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    record().clear();
    engine::Log::setEcho(false);
  }
  Engine engine;
};

// The awake and enable hooks run inside addComponent, before any step; start waits for the first
// step and comes just ahead of that frame's update.
TEST_F(Lifecycle, HooksRunInOrderAndStartPrecedesTheFirstFrameStep) {
  GameObject* a = engine.createObject("A");
  auto* r = a->addComponent<Recorder>();
  r->logUpdates = true;
  EXPECT_EQ(record(), (std::vector<std::string>{"A:awake", "A:enable"}));
  engine.step(kFrame);
  engine.step(kFrame);
  EXPECT_EQ(record(), (std::vector<std::string>{"A:awake", "A:enable", "A:start", "A:update", "A:update"}));
}

// A component added under an inactive parent hears nothing, not even awake, until the parent is
// switched on. The child's own switch is left alone throughout.
TEST_F(Lifecycle, InactiveObjectsWaitForTheirFirstActivation) {
  GameObject* parent = engine.createObject("P");
  parent->setActive(false);
  GameObject* child = parent->createChild("C");
  child->addComponent<Recorder>();
  engine.step(kFrame);
  EXPECT_TRUE(record().empty());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->setActive(true);
  engine.step(kFrame);
  EXPECT_EQ(record(), (std::vector<std::string>{"C:awake", "C:enable", "C:start"}));

  record().clear();
  parent->setActive(false);
  parent->setActive(true);
  engine.step(kFrame);
  // Created and started once; enabled and disabled on every switch.
  EXPECT_EQ(record(), (std::vector<std::string>{"C:disable", "C:enable"}));
}

// Added in the order late, plain, early, so the expected list can come from the registered numbers
// alone and not from the order of adding.
TEST_F(Lifecycle, StartOrderFollowsExecutionOrderAcrossTypes) {
  GameObject* go = engine.createObject("G");
  go->addComponent<LateRecorder>("late");
  go->addComponent<Recorder>("plain");
  go->addComponent<EarlyRecorder>("early");
  record().clear();
  engine.step(kFrame);
  EXPECT_EQ(record(), (std::vector<std::string>{"early:start", "plain:start", "late:start"}));
}

// The component is enabled when added, so awake and enable are already recorded before
// setEnabled(false). The step while disabled gives neither start nor update; both come in the
// first step after enabling.
TEST_F(Lifecycle, DisabledComponentSkipsFrameStepsAndStartsWhenFirstEnabled) {
  GameObject* go = engine.createObject("G");
  auto* r = go->addComponent<Recorder>();
  r->setEnabled(false);
  engine.step(kFrame);
  EXPECT_EQ(r->updates, 0);
  EXPECT_FALSE(r->started());
  r->setEnabled(true);
  engine.step(kFrame);
  EXPECT_TRUE(r->started());
  EXPECT_EQ(r->updates, 1);
  EXPECT_EQ(record(), (std::vector<std::string>{"G:awake", "G:enable", "G:disable", "G:enable", "G:start"}));
}

// Early comes first and late last by their numbers; plain and second share one order and keep the
// order in which they were added, although plain is re-enabled after second was set up.
TEST_F(Lifecycle, SwitchingOffAndOnBetweenFramesKeepsOneStepAFrameInExecutionOrder) {
  GameObject* go = engine.createObject("G");
  auto* late = go->addComponent<LateRecorder>("late");
  auto* plain = go->addComponent<Recorder>("plain");
  auto* early = go->addComponent<EarlyRecorder>("early");
  GameObject* other = engine.createObject("O");
  auto* second = other->addComponent<Recorder>("second");
  for (Recorder* r : std::initializer_list<Recorder*>{late, plain, early, second}) r->logUpdates = true;
  engine.step(kFrame);
  record().clear();
  // The component switch and the object switch overlap: the object comes back while plain is still
  // disabled. Three rounds would show up as repeated updates if each enabling added another entry
  // to the frame's list.
  for (int k = 0; k < 3; ++k) {
    plain->setEnabled(false);
    go->setActive(false);
    go->setActive(true);
    plain->setEnabled(true);
  }
  engine.step(kFrame);
  std::vector<std::string> updates;
  for (const std::string& line : record())
    if (line.ends_with(":update")) updates.push_back(line);
  EXPECT_EQ(updates, (std::vector<std::string>{"early:update", "plain:update", "second:update", "late:update"}));
  // Off for a whole frame: no step, and back in its place afterwards.
  go->setActive(false);
  engine.step(kFrame);
  go->setActive(true);
  record().clear();
  engine.step(kFrame);
  EXPECT_EQ(record(), (std::vector<std::string>{"early:update", "plain:update", "second:update", "late:update"}));
  // Plain was updated in the first step, the one after the switching and the last one; the step
  // with the object off adds nothing.
  EXPECT_EQ(plain->updates, 3);
}

// Two stages: destroy makes handles and lookups miss the whole subtree at once, while the disable
// and destroy hooks wait for the end of the next step.
TEST_F(Lifecycle, DestroyMarksAtOnceAndFreesAtFrameEndChildrenFirst) {
  GameObject* p = engine.createObject("P");
  p->addComponent<Recorder>();
  GameObject* c = p->createChild("C");
  c->addComponent<Recorder>();
  engine.step(kFrame);
  record().clear();

  // Taken before destroy, because a raw pointer could not tell afterwards that its object is gone.
  Handle<GameObject> hp(p), hc(c);
  Handle<Recorder> hr(c->getComponent<Recorder>());
  engine.destroy(p);
  EXPECT_FALSE(hp.present());
  EXPECT_FALSE(hc.present());
  EXPECT_FALSE(hr.present());
  EXPECT_TRUE(record().empty());  // hooks come at the end of the frame
  EXPECT_EQ(engine.find("P"), nullptr);

  engine.step(kFrame);
  EXPECT_EQ(record(), (std::vector<std::string>{"C:disable", "C:destroy", "P:disable", "P:destroy"}));
  EXPECT_TRUE(engine.sceneRoots().empty());
}

// An interface a component implements, reached without knowing the component.
struct Greeter {
  virtual std::string greet() const = 0;

 protected:
  // Protected and not virtual: nobody can delete a component through a Greeter pointer, so its
  // lifetime stays with the engine.
  ~Greeter() = default;
};
struct Host : engine::Component, Greeter {
  std::string greet() const override { return "hi"; }
};

// Greeter does not derive from Component, so the handle has to follow the Host behind it. It reads
// absent right after destroy, with no step in between.
TEST_F(Lifecycle, AHandleToAnInterfaceReadsAbsentWithItsComponent) {
  GameObject* go = engine.createObject("G");
  Handle<Greeter> greeter(go->addComponent<Host>());
  ASSERT_TRUE(greeter.present());
  EXPECT_EQ(greeter->greet(), "hi");
  engine.destroy(go);
  EXPECT_FALSE(greeter.present());
  EXPECT_EQ(greeter.get(), nullptr);
}

// Killer is added first and so updates before the victim in the same frame. The victim has had its
// start by then but gets no update, and its closing hooks run at the end of that very step.
TEST_F(Lifecycle, ComponentDestroyedEarlierInAFrameGetsNoFrameStep) {
  struct Killer : engine::Component {
    engine::Component* victim = nullptr;
    void update() override { engine().destroy(victim); }
  };
  GameObject* go = engine.createObject("G");
  auto* killer = go->addComponent<Killer>();
  auto* victim = go->addComponent<Recorder>("victim");
  victim->logUpdates = true;
  killer->victim = victim;
  engine.step(kFrame);
  EXPECT_EQ(record(), (std::vector<std::string>{"victim:awake", "victim:enable", "victim:start", "victim:disable",
                                                "victim:destroy"}));
  // Killer itself is what remains.
  EXPECT_EQ(go->components().size(), 1u);
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsNextFrame) {
  struct Spawner : engine::Component {
    Recorder* made = nullptr;
    void update() override {
      // Made once, in the first update, so the counts below belong to a single Recorder.
      if (!made) made = gameObject()->addComponent<Recorder>("made");
    }
  };
  GameObject* go = engine.createObject("G");
  auto* s = go->addComponent<Spawner>();
  engine.step(kFrame);
  ASSERT_NE(s->made, nullptr);
  EXPECT_EQ(s->made->updates, 0);
  engine.step(kFrame);
  EXPECT_EQ(s->made->updates, 1);
}

// 60 frames of 1/60 s give 1 s and 50 steps. At scale 0 real time reaches 2 s while scaled time
// stays at 1 s and no step is added. At scale 0.5 the last 60 frames bring 0.5 s, or 25 steps,
// which makes 75.
TEST_F(Lifecycle, PhysicsStepsFollowScaledTimeAtTheFixedInterval) {
  GameObject* go = engine.createObject("G");
  auto* r = go->addComponent<Recorder>();
  for (int i = 0; i < 60; ++i) engine.step(kFrame);
  EXPECT_EQ(r->fixedUpdates, 50);  // 1 s at 0.02 s

  engine.time().timeScale = 0;
  for (int i = 0; i < 60; ++i) engine.step(kFrame);
  EXPECT_EQ(r->fixedUpdates, 50);
  EXPECT_NEAR(engine.time().realTime, 2.0, 1e-9);
  EXPECT_NEAR(engine.time().time, 1.0, 1e-9);

  engine.time().timeScale = 0.5;
  for (int i = 0; i < 60; ++i) engine.step(kFrame);
  EXPECT_EQ(r->fixedUpdates, 75);
}

TEST_F(Lifecycle, LongFramesAreCappedToTheStepLimit) {
  GameObject* go = engine.createObject("G");
  auto* r = go->addComponent<Recorder>();
  engine.step(kFrame);
  int before = r->fixedUpdates;
  // Five seconds hold 250 intervals of 0.02 s; the limit decides how many of them run.
  engine.step(5.0);
  EXPECT_EQ(r->fixedUpdates - before, engine.time().maxPhysicsStepsPerFrame);
}

}  // namespace
