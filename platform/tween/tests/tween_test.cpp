/*
 * Runs tweens on an engine stepped by fixed frames and checks values, callbacks and the frames on
 * which they happen. The fixture's target starts at scale zero, so for a linear tween to 1 its x
 * scale is the progress itself. Frame counts are worked out from durations at 60 frames a second,
 * and many tests stop one step before an event or exactly on it. Other tests cover how tweens end:
 * completion, kill, a destroyed target or a destroyed linked owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::GameObject;
using engine::Tween;
using engine::Vec3;

namespace {

// One second is 60 steps; the expected frame numbers below depend on this.
constexpr double kFrame = 1.0 / 60;

// Carries a colour the way an image does, to fade its alpha.
class Tinted : public engine::Component {
 public:
  Color color{1, 1, 1, 0};
};

// Starts a tween from its frame step, as game components do.
class Starter : public engine::Component {
 public:
  GameObject* target = nullptr;
  int64_t startedFrame = -1;
  int64_t completedFrame = -1;
  void update() override {
    // update runs on every frame, so a start frame of -1 marks the one time the tween may be made.
    if (startedFrame >= 0) return;
    startedFrame = engine().time().frameCount;
    // The callback writes through this, so the component has to exist until the tween ends.
    Tween::scale(target, 1, 1).setEase(Ease::Linear).onComplete([this] {
      completedFrame = engine().time().frameCount;
    });
  }
};

class Tweens : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setEcho(false);
    go = engine.createObject("Target");
    go->transform().setLocalScale(Vec3::zero());
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(kFrame);
  }
  int64_t frame() const { return engine.time().frameCount; }
  float sx() const { return go->transform().localScale().x; }

  Engine engine;
  GameObject* go = nullptr;
};

TEST_F(Tweens, DurationRunsOnScaledTime) {
  struct Case {
    double timeScale;
    int64_t endFrame;
  };
  // The duration is counted in scaled seconds: at 0.5 a step adds 1/120 s, so one second takes 120
  // frames.
  for (Case c : {Case{1, 60}, Case{0.5, 120}, Case{0.25, 240}}) {
    SCOPED_TRACE(c.timeScale);
    // A fresh engine for each case starts its frame count anew, so the completion frame can be
    // compared with endFrame directly.
    Engine run;
    GameObject* o = run.createObject("O");
    o->transform().setLocalScale(Vec3::zero());
    run.time().timeScale = c.timeScale;
    int64_t completedAt = -1;
    Tween::scale(o, Vec3(2, 2, 2), 1).setEase(Ease::Linear).onComplete([&] { completedAt = run.time().frameCount; });
    for (int64_t i = 0; i < c.endFrame / 2; ++i) run.step(kFrame);
    EXPECT_NEAR(o->transform().localScale().x, 1.0f, 1e-4);
    // Stops one frame short, so that the single step below must both complete the tween and land
    // on the target.
    for (int64_t i = c.endFrame / 2; i < c.endFrame - 1; ++i) run.step(kFrame);
    EXPECT_EQ(completedAt, -1);
    EXPECT_LT(o->transform().localScale().x, 2.0f);
    run.step(kFrame);
    EXPECT_EQ(completedAt, c.endFrame);
    EXPECT_EQ(o->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(Tween::isTweening(o));
  }
}

TEST_F(Tweens, TimeScaleZeroFreezesDelayAndProgress) {
  int started = 0;
  Tween::scale(go, 1, 1).setDelay(0.5f).setEase(Ease::Linear).onStart([&] { ++started; });
  frames(45);  // 0.25 s into the tween
  EXPECT_EQ(started, 1);
  const float held = sx();
  EXPECT_NEAR(held, 0.25f, 1e-4);
  engine.time().timeScale = 0;
  frames(300);
  EXPECT_EQ(sx(), held);
  EXPECT_TRUE(Tween::isTweening(go));
  engine.time().timeScale = 1;
  // Delay and duration take 30 + 60 = 90 frames. 45 ran before the freeze, so 44 more leave
  // exactly one.
  frames(44);
  EXPECT_LT(sx(), 1.0f);
  frames(1);
  EXPECT_EQ(sx(), 1.0f);

  // A delay stands still too.
  GameObject* other = engine.createObject("Other");
  int otherStarted = 0;
  Tween::scale(other, 2, 1).setDelay(0.1f).onStart([&] { ++otherStarted; });
  engine.time().timeScale = 0;
  // The delay is 6 frames long and would have run out many times over if frozen time counted.
  frames(100);
  EXPECT_EQ(otherStarted, 0);
}

TEST_F(Tweens, ATweenMadeDuringAFrameCountsFromTheNextOne) {
  auto* s = engine.createObject("Starter")->addComponent<Starter>();
  s->target = go;
  frames(200);
  ASSERT_GE(s->startedFrame, 1);
  // The frame that creates the tween adds no progress. Counting it would give startedFrame + 59.
  EXPECT_EQ(s->completedFrame, s->startedFrame + 60);
}

TEST_F(Tweens, DelayedStartCapturesTheValueOfThatMoment) {
  std::vector<int64_t> starts;
  Tween::scale(go, 1, 0.5f).setDelay(0.5f).setEase(Ease::Linear).onStart([&] { starts.push_back(frame()); });
  frames(10);
  go->transform().setLocalScale(Vec3(0.5f, 0.5f, 0.5f));  // changed while the tween waits
  frames(20);
  EXPECT_EQ(starts, std::vector<int64_t>{30});
  // On the start frame the value is still the captured one; progress begins with the next frame.
  EXPECT_EQ(sx(), 0.5f);
  frames(15);
  // Half-way from the captured 0.5 to 1 is 0.75. A start value taken when the tween was made would
  // give 0.5.
  EXPECT_NEAR(sx(), 0.75f, 1e-4);
  frames(15);
  EXPECT_EQ(sx(), 1.0f);
  EXPECT_EQ(starts.size(), 1u);
}

// The countdown chain: each tween starts from the completion of the one before.
TEST_F(Tweens, ChainedFromCompletionsAddsUpExactly) {
  int steps = 0;
  int64_t doneAt = -1;
  // The function captures itself and the counters by reference, so all of them must stay in scope
  // until the last frame has run.
  std::function<void()> next = [&] {
    if (++steps == 8) {
      doneAt = frame();
      return;
    }
    // Odd steps shrink to 0 and even ones grow to 1. The last tween starts at step 7, which is why
    // the scale ends at 0.
    Tween::scale(go, steps % 2 ? 0.0f : 1.0f, 0.5f).setEase(Ease::InElastic).onComplete(next);
  };
  Tween::scale(go, 1, 0.5f).setDelay(5).setEase(Ease::InElastic).onComplete(next);
  frames(600);
  EXPECT_EQ(steps, 8);
  // A completion at frame N starts a tween that ends at N + 30, so no frame is lost between links:
  // 300 + 8 x 30 = 540.
  EXPECT_EQ(doneAt, 540);  // 5 s + 8 x 0.5 s at 60 frames a second
  EXPECT_EQ(sx(), 0.0f);
}

TEST_F(Tweens, LoopsRestartFromTheStartValueAndCompleteOnce) {
  int starts = 0, steps = 0, completes = 0;
  Tween::scale(go, 1, 0.5f)
      .setEase(Ease::Linear)
      .setLoops(3)
      .onStart([&] { ++starts; })
      .onStepComplete([&] { ++steps; })
      .onComplete([&] { ++completes; });
  frames(45);  // half-way through the second play
  EXPECT_NEAR(sx(), 0.5f, 1e-4);
  EXPECT_EQ(steps, 1);
  frames(45);
  EXPECT_EQ(starts, 1);
  // The final play counts as a step too, so three loops give three steps and one completion.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(sx(), 1.0f);
  EXPECT_FALSE(Tween::isTweening(go));
}

TEST_F(Tweens, EndlessLoopsNeverCompleteAndYoyoRunsBack) {
  int steps = 0, completes = 0;
  go->transform().setLocalScale(Vec3::one());
  Tween::scale(go, Vec3(1.25f, 1, 1), 1)
      .setEase(Ease::Linear)
      .setLoops(-1)
      .onStepComplete([&] { ++steps; })
      .onComplete([&] { ++completes; });
  frames(600 + 30);
  // 630 frames are ten and a half plays: ten steps, and a scale half-way from 1 to 1.25.
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(completes, 0);
  EXPECT_NEAR(sx(), 1.125f, 1e-4);
  EXPECT_TRUE(Tween::isTweening(go));

  GameObject* y = engine.createObject("Yoyo");
  y->transform().setLocalScale(Vec3::zero());
  // Each direction counts as a loop, so two loops are one trip out and back, ending on the start
  // value after 60 frames.
  Tween::scale(y, 1, 0.5f).setEase(Ease::Linear).setLoops(2, engine::LoopType::Yoyo);
  frames(40);  // a third into the way back
  EXPECT_NEAR(y->transform().localScale().x, 2 / 3.0f, 1e-4);
  frames(20);
  EXPECT_EQ(y->transform().localScale().x, 0.0f);
}

TEST_F(Tweens, KillLeavesTheValueWhereItIsWithoutCallbacks) {
  int calls = 0;
  go->transform().setLocalScale(Vec3::one());
  // Two endless tweens on one transform, as a double start makes them.
  Tween::scale(go, Vec3(1.25f, 1, 1), 1).setLoops(-1).onStepComplete([&] { ++calls; });
  Tween::scale(go, Vec3(1.25f, 1, 1), 1).setLoops(-1).onComplete([&] { ++calls; });
  GameObject* other = engine.createObject("Other");
  engine::TweenId untouched = Tween::scale(other, 3, 1);
  frames(20);
  const Vec3 held = go->transform().localScale();
  // kill returns how many tweens it ended. It goes by target, so the tween on the other object
  // runs on.
  EXPECT_EQ(Tween::kill(go), 2);
  EXPECT_FALSE(Tween::isTweening(go));
  EXPECT_TRUE(Tween::isActive(untouched));
  frames(120);
  EXPECT_EQ(go->transform().localScale(), held);
  // The kill came after 20 of 60 frames, before any step was due, so a call here could only come
  // from the kill or later.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(other->transform().localScale(), Vec3(3, 3, 3));
  EXPECT_EQ(Tween::kill(go), 0);

  // A tween may kill itself from its own callback.
  engine::TweenId self = 0;
  int stepCalls = 0;
  // self is captured by reference because it gets its id only after this chain returns; the
  // callback first runs in a later frame.
  self = Tween::scale(other, 1, 0.25f).setLoops(-1).onStepComplete([&] {
    ++stepCalls;
    Tween::killId(self);
  });
  frames(60);
  // A loop takes 15 frames, so without the kill there would be four steps.
  EXPECT_EQ(stepCalls, 1);
  EXPECT_FALSE(Tween::isActive(self));
}

TEST_F(Tweens, ADestroyedTargetEndsItsTweensSilently) {
  int calls = 0;
  auto* tinted = engine.createObject("Fader")->addComponent<Tinted>();
  Tween::scale(go, 1, 1).onComplete([&] { ++calls; });
  Tween::alpha(tinted, tinted->color, 1, 1).onComplete([&] { ++calls; });
  frames(10);
  EXPECT_GT(tinted->color.a, 0.0f);
  engine.destroy(go);
  engine.destroy(tinted);
  // The tween counts as gone straight after destroy, before another frame has run.
  EXPECT_FALSE(Tween::isTweening(go));
  frames(120);  // both are freed by now; touching them would be caught by the sanitizer
  EXPECT_EQ(calls, 0);
  // Ended tweens leave the manager's active count and are not merely skipped.
  EXPECT_EQ(engine.service<engine::TweenManager>().activeCount(), 0u);

  // Destroying the target from its own start callback.
  GameObject* doomed = engine.createObject("Doomed");
  // Here the target goes away while its own tween is being processed, and the completion must
  // still stay silent.
  Tween::scale(doomed, 1, 1).onStart([&] { engine.destroy(doomed); }).onComplete([&] { ++calls; });
  frames(120);
  EXPECT_EQ(calls, 0);
}

TEST_F(Tweens, ALinkedOwnerGoingAwayEndsTheTween) {
  auto* owner = engine.createObject("Owner")->addComponent<Tinted>();
  int calls = 0;
  // The tween's target stays alive; only the linked owner goes. The lambda holds the owner as a
  // plain pointer, which does not keep it alive.
  Tween::scale(go, 1, 1).setLink(owner).onComplete([&, owner] {
    owner->color.a = 0.5f;  // would touch a freed component
    ++calls;
  });
  frames(10);
  engine.destroy(owner->gameObject());
  frames(120);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(Tween::isTweening(go));
  // Only 10 of 60 frames ran, so the scale stays part of the way.
  EXPECT_LT(sx(), 1.0f);
}

TEST_F(Tweens, AlphaFadesTheOwnersColour) {
  auto* tinted = engine.createObject("Fader")->addComponent<Tinted>();
  tinted->color = Color(0.2f, 0.3f, 0.4f, 0);
  bool done = false;
  Tween::alpha(tinted, tinted->color, 1, 1).setEase(Ease::Linear).onComplete([&] {
    Tween::alpha(tinted, tinted->color, 0, 1).setEase(Ease::Linear);
    done = true;
  });
  frames(30);
  EXPECT_NEAR(tinted->color.a, 0.5f, 1e-4);
  frames(30);
  EXPECT_TRUE(done);
  // The fade back was made in this same frame but adds no progress until the next, so alpha is
  // still exactly 1.
  EXPECT_EQ(tinted->color.a, 1.0f);
  frames(60);
  // Only alpha is animated; red, green and blue keep their values through both fades.
  EXPECT_EQ(tinted->color, Color(0.2f, 0.3f, 0.4f, 0));
}

TEST_F(Tweens, PunchPulsesAroundTheStartScaleAndReturnsToIt) {
  go->transform().setLocalScale(Vec3(2, 1, 1));
  const Vec3 punch = go->transform().localScale() * 0.25f;
  int steps = 0;
  // Two seconds with vibrato 2 make four lobes of 30 frames each, so crests fall on frames 15, 45,
  // 75 and 105.
  Tween::punchScale(go, punch, 2, 2, 0.75f).setLoops(-1).onStepComplete([&] { ++steps; });
  frames(15);  // the first crest, an eighth of the way
  EXPECT_NEAR(sx(), 2.5f, 1e-4);
  EXPECT_NEAR(go->transform().localScale().y, 1.25f, 1e-4);
  frames(30);  // the first rebound, past the start by the elasticity
  // The second lobe has 0.75 of the punch and is scaled by the elasticity 0.75: 2 - 0.5 x 0.5625 =
  // 1.71875.
  EXPECT_NEAR(sx(), 2 - 0.5f * 0.75f * 0.75f, 1e-4);
  // This brings the total to 120 frames, the end of the first loop, where the offset is zero.
  frames(75);
  EXPECT_EQ(steps, 1);
  EXPECT_NEAR(sx(), 2.0f, 1e-5);
  frames(15);
  EXPECT_NEAR(sx(), 2.5f, 1e-4);  // the next loop pulses around the same start
}

TEST_F(Tweens, MovesReachTheirTargetsInLocalAndWorldSpace) {
  GameObject* parent = engine.createObject("Parent");
  parent->transform().setPosition(Vec3(10, 0, 0));
  GameObject* child = parent->createChild("Child");
  GameObject* local = parent->createChild("Local");
  Tween::move(child, Vec3(0, 5, 0), 0.5f);
  Tween::moveLocal(local, Vec3(0, 5, 0), 0.5f);
  frames(30);
  // move aims at a world position, so under a parent at x = 10 the child's local x has to become
  // -10.
  EXPECT_EQ(child->transform().position(), Vec3(0, 5, 0));
  EXPECT_EQ(local->transform().localPosition(), Vec3(0, 5, 0));
  EXPECT_EQ(local->transform().position(), Vec3(10, 5, 0));
}

TEST_F(Tweens, ExactEndValueDespiteRounding) {
  go->transform().setLocalScale(Vec3(0.1f, 0.1f, 0.1f));
  // In float, start + (end - start) need not give back end, so the exact comparison below catches
  // a last step that is only interpolated.
  Tween::scale(go, Vec3(0.3f, 0.7f, 1.9f), 0.1f).setEase(Ease::InOutFlash);
  // 0.1f is slightly more than a tenth of a second, yet the tween has to finish on the sixth
  // frame.
  frames(6);
  EXPECT_EQ(go->transform().localScale(), Vec3(0.3f, 0.7f, 1.9f));
}

}  // namespace
