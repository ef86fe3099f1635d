#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/gfx/particle_system.h"

using engine::Engine;
using engine::Particle;
using engine::ParticleSystem;
using engine::Vec3;

namespace {

constexpr double kFrame = 1.0 / 60;

// Drives a system by hand on real time while the game runs slow or stands still.
class RealTimeDriver : public engine::Component {
 public:
  void update() override {
    if (engine().time().timeScale < 1)
      gameObject()->getComponent<ParticleSystem>()->simulate(static_cast<float>(engine().time().realDeltaTime));
  }
};

ParticleSystem* makeSystem(Engine& e, const char* name = "Fx", int seed = 3) {
  engine::GameObject* go = e.createObject(name);
  go->transform().setPosition(Vec3(1, 2, 3));
  go->transform().setEulerAngles(Vec3(-30, 45, 0));
  auto* p = go->addComponent<ParticleSystem>();
  p->rateOverTime = 12;
  p->burstCount = 4;
  p->startLifetime = 2.5f;
  p->startSpeed = 3;
  p->gravityModifier = 0.5f;
  p->shapeAngle = 30;
  p->shapeRadius = 0.2f;
  p->randomSeed = seed;
  return p;
}

void expectSameParticles(const ParticleSystem& a, const ParticleSystem& b, float tolerance) {
  ASSERT_EQ(a.particleCount(), b.particleCount());
  for (size_t i = 0; i < a.particleCount(); ++i) {
    const Particle &pa = a.particles()[i], &pb = b.particles()[i];
    EXPECT_NEAR(distance(pa.position, pb.position), 0.0f, tolerance) << i;
    EXPECT_NEAR(pa.age, pb.age, tolerance) << i;
  }
}

void run(Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.step(kFrame);
}

class Particles : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::setEcho(false); }
};

TEST_F(Particles, TheSameRunGivesTheSameParticles) {
  Engine e1;
  ParticleSystem* a = makeSystem(e1);
  run(e1, 200);
  Engine e2;
  ParticleSystem* b = makeSystem(e2);
  ParticleSystem* other = makeSystem(e2, "Other", 4);
  run(e2, 200);
  ASSERT_GT(a->particleCount(), 10u);
  for (size_t i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    EXPECT_EQ(a->particles()[i].velocity, b->particles()[i].velocity);
  }
  EXPECT_NE(a->particles()[0].velocity, other->particles()[0].velocity);
}

TEST_F(Particles, EmitsAtTheRateWithABurstEachCycle) {
  Engine e;
  ParticleSystem* p = makeSystem(e);
  p->startLifetime = 100;
  p->duration = 2;
  // Set up after it was added: it plays at the end of the frame, with these settings.
  EXPECT_TRUE(p->isPlaying());
  EXPECT_EQ(p->particleCount(), 0u);
  run(e, 1);
  EXPECT_EQ(p->particleCount(), 4u);  // the burst
  run(e, 60);
  EXPECT_EQ(p->particleCount(), 4u + 12);
  run(e, 60);
  EXPECT_EQ(p->particleCount(), 4u + 24 + 4);  // the second cycle's burst
  for (const Particle& q : p->particles()) EXPECT_LE(q.age, 2.0f + 1e-4f);

  // One shot: the cycle ends, the particles die out, and the system stops.
  p->stop();
  p->clear();
  p->loop = false;
  p->startLifetime = 0.5f;
  p->play();
  EXPECT_EQ(p->particleCount(), 4u);  // a play by hand bursts at once
  run(e, 120);
  EXPECT_FALSE(p->isEmitting());
  EXPECT_TRUE(p->isPlaying());  // the last ones are still out
  run(e, 30);
  EXPECT_EQ(p->particleCount(), 0u);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(Particles, FollowTheirBallisticPathsAndDieOfAge) {
  Engine e;
  ParticleSystem* p = makeSystem(e);
  p->rateOverTime = 0;
  p->shapeAngle = 0;
  p->shapeRadius = 0;
  p->gravityModifier = 1;
  p->startLifetime = 1;
  p->clear();
  p->stop();
  p->play();
  const Vec3 start = p->transform().position(), v = p->transform().forward() * 3;
  run(e, 30);
  ASSERT_EQ(p->particleCount(), 4u);
  const float t = 0.5f;
  const Vec3 want = start + v * t + Vec3(0, -9.81f, 0) * (0.5f * t * t);
  for (const Particle& q : p->particles()) EXPECT_NEAR(distance(q.position, want), 0.0f, 1e-4);
  run(e, 30);
  EXPECT_EQ(p->particleCount(), 0u);
}

TEST_F(Particles, AShorterLifetimeSetLaterEndsTheNewOnesFirstAndKeepsTheOrder) {
  Engine e;
  ParticleSystem* p = makeSystem(e);
  p->startLifetime = 3;
  run(e, 60);
  const size_t old = p->particleCount();
  p->startLifetime = 0.25f;
  run(e, 30);  // the old ones live on; of the new, only those of the last quarter second
  std::vector<float> ages;
  for (const Particle& q : p->particles()) {
    EXPECT_LT(q.age, q.lifetime);
    ages.push_back(q.age);
  }
  EXPECT_EQ(p->particleCount(), old + 3);
  EXPECT_TRUE(std::is_sorted(ages.rbegin(), ages.rend())) << "oldest first";
  run(e, 150);  // the first ones die of age, long after the later short-lived ones
  for (const Particle& q : p->particles()) EXPECT_LT(q.age, 0.25f + 1e-4f);
  EXPECT_EQ(p->particleCount(), 3u);
}

TEST_F(Particles, ABurstByHandStartsAtTheEmitter) {
  Engine e;
  ParticleSystem* p = makeSystem(e);
  p->startLifetime = 1;
  run(e, 30);
  p->stop();
  p->clear();
  p->play();
  ASSERT_EQ(p->particleCount(), 4u);
  // Read before any advance: where they leave from, within the emitting disc.
  for (const Particle& q : p->particles()) EXPECT_LE(distance(q.position, Vec3(1, 2, 3)), 0.2f + 1e-4f);
}

TEST_F(Particles, AdvanceOnScaledTime) {
  Engine normal;
  ParticleSystem* ref = makeSystem(normal);
  run(normal, 60);

  Engine slow;
  ParticleSystem* half = makeSystem(slow);
  slow.time().timeScale = 0.5;
  run(slow, 119);  // both first play at the end of frame 1, then advance
  expectSameParticles(*ref, *half, 1e-3f);

  slow.time().timeScale = 0;
  const std::vector<Particle> frozen(half->particles().begin(), half->particles().end());
  run(slow, 100);
  ASSERT_EQ(half->particleCount(), frozen.size());
  for (size_t i = 0; i < frozen.size(); ++i) EXPECT_EQ(half->particles()[i].position, frozen[i].position);
}

TEST_F(Particles, OneLongStepEndsWhereManyShortOnesDo) {
  Engine e;
  ParticleSystem* stepped = makeSystem(e, "Stepped");
  ParticleSystem* once = makeSystem(e, "Once");
  e.time().timeScale = 0;
  for (int i = 0; i < 150; ++i) stepped->simulate(static_cast<float>(kFrame), false);
  once->simulate(2.5f, false);
  expectSameParticles(*stepped, *once, 1e-3f);
}

TEST_F(Particles, ADriverOnRealTimeSetsThePaceAlone) {
  Engine normal;
  ParticleSystem* ref = makeSystem(normal);
  run(normal, 91);  // plays at the end of frame 1, then 90 advances

  for (double scale : {0.0, 0.5}) {
    SCOPED_TRACE(scale);
    Engine paused;
    ParticleSystem* p = makeSystem(paused);
    paused.createObject("unused");
    p->gameObject()->addComponent<RealTimeDriver>();
    paused.time().timeScale = scale;
    run(paused, 90);  // the driver plays it in frame 1 and advances it in every frame
    // Real speed, not real plus scaled.
    expectSameParticles(*ref, *p, 1e-3f);
  }
}

TEST_F(Particles, SimulateTakesChildrenAlongAndDeactivationClears) {
  Engine e;
  ParticleSystem* parent = makeSystem(e);
  auto* child = parent->gameObject()->createChild("Sparks")->addComponent<ParticleSystem>();
  child->burstCount = 0;
  child->rateOverTime = 20;
  e.time().timeScale = 0;
  parent->simulate(1);
  EXPECT_EQ(child->particleCount(), 20u);
  parent->simulate(1, false);
  EXPECT_EQ(child->particleCount(), 20u);

  parent->gameObject()->setActive(false);
  EXPECT_EQ(parent->particleCount(), 0u);
  EXPECT_FALSE(parent->isPlaying());
  parent->gameObject()->setActive(true);  // plays on awake again
  EXPECT_TRUE(parent->isPlaying());
  run(e, 1);
  EXPECT_EQ(parent->particleCount(), 4u);

  parent->stop();
  e.time().timeScale = 1;
  run(e, 30);
  EXPECT_FALSE(parent->isEmitting());
  EXPECT_EQ(parent->particleCount(), 4u);  // stopped: no new ones, the old ones live on
  parent->clear();
  EXPECT_EQ(parent->particleCount(), 0u);
}

TEST_F(Particles, AHugeTimeStepEndsAndTheLoopGoesOn) {
  Engine e;
  ParticleSystem* p = makeSystem(e);
  p->loop = true;
  p->duration = 0.05f;  // the shortest cycle: the most steps per second of game time
  p->play();
  e.time().timeScale = 1e9;
  run(e, 3);
  EXPECT_TRUE(p->isPlaying());
  EXPECT_GT(p->particleCount(), 0u);
  EXPECT_LE(p->particleCount(), static_cast<size_t>(p->maxParticles));
  for (const Particle& q : p->particles()) EXPECT_LT(q.age, p->startLifetime);
}

}  // namespace
