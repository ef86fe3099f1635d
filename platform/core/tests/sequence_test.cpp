/*
 * Checks coroutine sequences and named delayed calls against a clock stepped by hand at 60 frames
 * a second. A Waiter component runs the coroutines and notes the frame number at which each wait
 * ended, so due times are compared as exact frames. Guard objects inside the coroutines count how
 * often their locals were destroyed, which tells a sequence that was ended from one that is merely
 * asleep. Both kinds of work belong to the component and end when its object is deactivated.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

using engine::Engine;
using engine::GameObject;
using engine::Sequence;

namespace {

constexpr double kFrame = 1.0 / 60;

// Lives as a local in a coroutine, so its destructor runs when the body finishes or when a
// suspended frame is destroyed. It writes through a plain pointer, so the counter must outlive the
// coroutine.
struct Guard {
  int* dtors;
  explicit Guard(int* d) : dtors(d) {}
  ~Guard() { ++*dtors; }
};

class Waiter : public engine::Component {
 public:
  std::vector<std::string> marks;
  int dtors = 0;

  Sequence scaled(double s) {
    Guard g(&dtors);
    // Comes before the first wait, so this mark shows whether the body was started at all.
    marks.push_back("begin");
    co_await engine::wait(s);
    marks.push_back("scaled@" + std::to_string(engine().time().frameCount));
  }
  Sequence real(double s) {
    Guard g(&dtors);
    co_await engine::waitReal(s);
    marks.push_back("real@" + std::to_string(engine().time().frameCount));
  }
  Sequence frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await engine::nextFrame();
      marks.push_back("frame@" + std::to_string(engine().time().frameCount));
    }
  }
  // Deactivates its own object in the middle of running.
  Sequence selfStop() {
    Guard g(&dtors);
    co_await engine::nextFrame();
    gameObject()->setActive(false);
    // Still reached: deactivation does not cut off code that is already running, it takes hold at
    // the co_await below.
    marks.push_back("after-deactivate");
    co_await engine::nextFrame();
    marks.push_back("never");
  }
};

class Sequences : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
  Engine engine;
};

// 0.5 s is 30 frames of 1/60 s. After 29 frames the clock is at about 0.483 s and the wait must
// hold; the two further steps pass frame 30 and also show that it resumes once.
TEST_F(Sequences, RunAtOnceToTheFirstWaitThenResumeWhenDue) {
  auto* w = engine.createObject("W")->addComponent<Waiter>();
  w->startSequence(w->scaled(0.5));
  EXPECT_EQ(w->marks, (std::vector<std::string>{"begin"}));
  frames(29);
  EXPECT_EQ(w->marks.size(), 1u);
  frames(2);
  ASSERT_EQ(w->marks.size(), 2u);
  EXPECT_EQ(w->marks[1], "scaled@30");
  EXPECT_EQ(w->dtors, 1);
  EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);
}

TEST_F(Sequences, NextFrameResumesOncePerFrame) {
  auto* w = engine.createObject("W")->addComponent<Waiter>();
  w->startSequence(w->frames(3));
  // Two steps more than the loop needs, to show that nothing is added after the third mark.
  frames(5);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"frame@1", "frame@2", "frame@3"}));
}

TEST_F(Sequences, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
  auto* w = engine.createObject("W")->addComponent<Waiter>();
  engine.time().timeScale = 0;
  w->startSequence(w->scaled(0.1));
  w->startSequence(w->real(0.5));
  // Two real seconds pass while scaled time stands still, so the 0.5 s real wait ends at frame 30
  // and the 0.1 s scaled one has made no progress.
  frames(120);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"begin", "real@30"}));
  engine.time().timeScale = 1;
  // The scaled wait still needs its full 0.1 s, or 6 frames: 120 + 6 = 126.
  frames(7);
  EXPECT_EQ(w->marks.back(), "scaled@126");
}

TEST_F(Sequences, DeactivationEndsSequencesAndUnwindsTheirLocals) {
  GameObject* go = engine.createObject("W");
  auto* w = go->addComponent<Waiter>();
  w->startSequence(w->scaled(1.0));
  frames(10);
  go->setActive(false);
  // The Guard is gone as soon as setActive returns, without waiting for a frame.
  EXPECT_EQ(w->dtors, 1);
  go->setActive(true);
  // Long enough for the 1 s wait to have ended twice over, so a sequence revived by reactivation
  // would leave a second mark.
  frames(120);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"begin"}));
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
  auto* w = engine.createObject("W")->addComponent<Waiter>();
  w->startSequence(w->selfStop());
  frames(5);
  EXPECT_EQ(w->marks, (std::vector<std::string>{"after-deactivate"}));
  EXPECT_EQ(w->dtors, 1);
}

TEST_F(Sequences, DestroyEndsSequencesBeforeTheComponentIsFreed) {
  GameObject* go = engine.createObject("W");
  auto* w = go->addComponent<Waiter>();
  w->startSequence(w->scaled(0.1));
  engine.destroy(go);
  // From here on the test asks the engine alone, because go and w must not be used after the
  // destroy.
  EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);
  frames(20);  // nothing resumes into the freed component (ASan would catch it)
  EXPECT_TRUE(engine.sceneRoots().empty());
}

TEST_F(Sequences, CannotStartOnAnInactiveObject) {
  GameObject* go = engine.createObject("W");
  auto* w = go->addComponent<Waiter>();
  go->setActive(false);
  // Calling scaled() only creates the suspended coroutine; startSequence is what would run it, and
  // it refuses here.
  EXPECT_FALSE(w->startSequence(w->scaled(0.1)));
  EXPECT_TRUE(w->marks.empty());  // the body never ran; its frame is freed unstarted
  EXPECT_EQ(engine.scheduler().sequenceCount(), 0u);
}

// The first number of invokeRepeating is the delay to the first call, the second the interval
// after it. The sixth repeat would fall at 1.1 s, beyond the 61 frames (about 1.017 s) stepped
// here.
TEST_F(Sequences, ScheduledCallsOnceRepeatingAndCancelled) {
  GameObject* go = engine.createObject("I");
  auto* c = go->addComponent<Waiter>();
  int once = 0, rep = 0, cancelled = 0;
  c->invoke("once", 0.5, [&] { ++once; });
  c->invokeRepeating("rep", 0.1, 0.2, [&] { ++rep; });
  c->invoke("gone", 0.3, [&] { ++cancelled; });
  EXPECT_TRUE(c->isInvoking("gone"));
  c->cancelInvoke("gone");
  EXPECT_FALSE(c->isInvoking("gone"));
  frames(61);  // just over 1 s: repeats at 0.1, 0.3, 0.5, 0.7, 0.9
  EXPECT_EQ(once, 1);
  EXPECT_EQ(rep, 5);
  EXPECT_EQ(cancelled, 0);
  // Without a name it drops whatever is still scheduled. Otherwise the next 60 frames would add
  // the repeats at 1.1, 1.3, 1.5, 1.7 and 1.9 s.
  c->cancelInvoke();
  frames(60);
  EXPECT_EQ(rep, 5);
}

TEST_F(Sequences, ScheduledCallsEndOnDeactivationAndStandStillAtTimeScaleZero) {
  GameObject* go = engine.createObject("I");
  auto* c = go->addComponent<Waiter>();
  int n = 0;
  c->invoke("a", 0.2, [&] { ++n; });
  engine.time().timeScale = 0;
  frames(60);
  EXPECT_EQ(n, 0);
  engine.time().timeScale = 1;
  // Off and on again with no frame between: the call due after 0.2 s must be dropped by the
  // deactivation itself, not just skipped while inactive.
  go->setActive(false);
  go->setActive(true);
  frames(60);
  EXPECT_EQ(n, 0);
}

}  // namespace
