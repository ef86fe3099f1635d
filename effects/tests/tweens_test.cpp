// Tweened pop-ins, pulses and stretches on game time, and particles that keep
// moving in real time while the game is paused.
#include <gtest/gtest.h>

#include "effects/mavik_m.h"
#include "effects/mavik_position.h"
#include "effects/mavik_scale_on_start.h"
#include "effects/scale_on_enable.h"
#include "effects/serial_size_mavik.h"
#include "effects/unscaled_time_particle.h"
#include "platform/core/engine.h"
#include "platform/gfx/particle_system.h"
#include "platform/tween/tween.h"

namespace {

using engine::GameObject;
using engine::Vec3;
constexpr double kFrame = 1.0 / 60;

class Tweens : public ::testing::Test {
 protected:
  engine::Engine e;
  // Must be declared after e: members are initialised in declaration order, and this one calls
  // into the engine.
  GameObject* go = e.createObject("Panel");

  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) e.step(kFrame);
  }
  static float X(const GameObject* o) { return o->transform().localScale().x; }
};

TEST_F(Tweens, ScaleOnEnableGrowsFromNothingToOneWhateverTheSceneScale) {
  go->transform().setLocalScale({2, 2, 2});
  go->addComponent<ScaleOnEnable>();
  e.step(kFrame);
  EXPECT_LT(X(go), 0.2f);
  Run(1.5);
  const float midway = X(go);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 2);
  // The paused second must not count. The tween ends on game time, within about 1.5 + 1.6 s, and
  // reaches exactly 1 although the object began at 2.
  e.time().timeScale = 0;
  Run(1);
  EXPECT_EQ(X(go), midway);
  e.time().timeScale = 1;
  Run(1.6);
  EXPECT_EQ(go->transform().localScale(), (Vec3{1, 1, 1}));
  // Once per start: a later enable does not pop it again.
  go->setActive(false);
  go->setActive(true);
  Run(0.1);
  EXPECT_EQ(X(go), 1);
}

TEST_F(Tweens, SerialSizeGrowsTheChildrenInAQuickCascade) {
  std::vector<GameObject*> kids;
  for (int i = 0; i < 4; ++i) kids.push_back(go->createChild("Star"));
  auto* serial = go->addComponent<SerialSize_Mavik>();
  e.step(kFrame);
  EXPECT_EQ(serial->MaxCount, 4);
  // The children are already counted and shrunk on the first frame, before any has begun to grow.
  for (auto* k : kids) EXPECT_EQ(X(k), 0);
  Run(0.2);
  EXPECT_EQ(serial->CurrentCount, 4);  // every child began within a few frames
  Run(2);
  for (auto* k : kids) EXPECT_EQ(k->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(Tweens, SerialSizeSkipsChildrenBeforeAPresetCountAndToleratesNone) {
  std::vector<GameObject*> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(go->createChild("Coin"));
  auto* serial = go->addComponent<SerialSize_Mavik>();
  // A preset of 2 starts the cascade at the third child. The first two are still shrunk to 0 but
  // get no tween, so they stay at 0.
  serial->CurrentCount = 2;
  GameObject* empty = e.createObject("Empty");
  empty->addComponent<SerialSize_Mavik>();
  Run(2.5);
  EXPECT_EQ(X(kids[0]), 0);
  EXPECT_EQ(X(kids[1]), 0);
  EXPECT_EQ(X(kids[2]), 1);
  EXPECT_EQ(empty->getComponent<SerialSize_Mavik>()->MaxCount, 0);
}

TEST_F(Tweens, MavikMPulsesAroundItsStartScaleByAQuarterForEver) {
  go->transform().setLocalScale({2, 2, 2});
  go->addComponent<Mavik_M>();
  // Both begin at the resting scale, so each bound moves only if the pulse really leaves it. A
  // quarter of 2 is 0.5: the top reaches 2.5, while the bottom stays above 1.5.
  float lo = 2, hi = 2;
  for (int i = 0; i < 60 * 5; ++i) {
    e.step(kFrame);
    lo = std::min(lo, X(go));
    hi = std::max(hi, X(go));
  }
  EXPECT_NEAR(hi, 2.5f, 0.05f);
  EXPECT_GT(lo, 1.5f);
  EXPECT_LT(lo, 2);
  EXPECT_TRUE(engine::Tween::isTweening(go));
}

TEST_F(Tweens, MavikPositionStretchesUntilStoppedAndTwoStartsAreBothKilled) {
  auto* stretch = go->addComponent<Mavik_Position>();
  e.step(kFrame);
  stretch->StartTweening();
  // A second start while the first is running. One StopTweening must end both, or isTweening would
  // remain true.
  stretch->StartTweening();
  Run(0.97);
  EXPECT_GT(X(go), 1.05f);
  EXPECT_EQ(go->transform().localScale().y, 1);
  Run(0.5);
  EXPECT_TRUE(engine::Tween::isTweening(go));
  stretch->StopTweening();
  EXPECT_FALSE(engine::Tween::isTweening(go));
  // Stopping leaves the scale where it was, without a return to 1.
  const float held = X(go);
  Run(1);
  EXPECT_EQ(X(go), held);
}

TEST_F(Tweens, ScaleOnStartShowsForThreeSecondsAndIgnoresTouchesForThirteen) {
  GameObject* punk = e.createObject("Punk");
  punk->setActive(false);
  auto* show = go->addComponent<Mavik_ScaleOnStart>();
  show->Punk = punk;
  e.step(kFrame);
  engine::Contact player;
  player.tag = "Player";
  engine::Contact stranger;
  stranger.tag = "Untagged";
  show->onTriggerEnter(stranger);
  EXPECT_FALSE(punk->activeSelf());
  show->onTriggerEnter(player);
  EXPECT_TRUE(punk->activeSelf());
  // Times from the first touch: shown at 2.9 s, hidden at 3.1, a touch at 5.0 ignored, and at
  // 14.0, past the thirteen seconds, IsPlaying is false and a touch shows the object again.
  Run(2.9);
  EXPECT_TRUE(punk->activeSelf());
  Run(0.2);
  EXPECT_FALSE(punk->activeSelf());
  Run(1.9);  // 5 s after the show began
  show->onTriggerEnter(player);
  EXPECT_FALSE(punk->activeSelf());
  Run(9);  // 14 s
  EXPECT_FALSE(show->IsPlaying);
  show->onTriggerEnter(player);
  EXPECT_TRUE(punk->activeSelf());
}

TEST_F(Tweens, UnscaledParticlesMoveWhileTweensStandStillAtTimeScaleZero) {
  GameObject* confetti = e.createObject("Confetti");
  auto* ps = confetti->addComponent<engine::ParticleSystem>();
  ps->rateOverTime = 50;
  confetti->addComponent<UnscaledTimeParticle>();
  // A control with no UnscaledTimeParticle: its count must freeze at time scale 0.
  GameObject* still = e.createObject("Still");
  still->addComponent<engine::ParticleSystem>()->rateOverTime = 50;
  go->addComponent<ScaleOnEnable>();
  e.step(kFrame);
  e.time().timeScale = 0;
  const float scale = X(go);
  const size_t stillCount = still->getComponent<engine::ParticleSystem>()->particleCount();
  const size_t before = ps->particleCount();
  Run(1);
  // At 50 particles a second the paused second adds about 50; 40 leaves some slack.
  EXPECT_GT(ps->particleCount(), before + 40);
  EXPECT_EQ(still->getComponent<engine::ParticleSystem>()->particleCount(), stillCount);
  EXPECT_EQ(X(go), scale);
  ASSERT_FALSE(ps->particles().empty());
  EXPECT_GT(ps->particles().front().age, 0.9f);

  // At full speed it leaves the clock to the particle system alone.
  e.time().timeScale = 1;
  const float age = ps->particles().front().age;
  e.step(kFrame);
  // A second simulation on top of the system's own would age the particle by two frames, 0.033
  // instead of 0.017, far outside the tolerance.
  EXPECT_NEAR(ps->particles().front().age, age + kFrame, 1e-4);
}

}  // namespace
