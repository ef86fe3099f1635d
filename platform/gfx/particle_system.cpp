#include "platform/gfx/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
// Below this a cycle would wrap so often that a long step never ends.
constexpr double kShortestCycle = 0.05;
constexpr double kTimeEpsilon = 1e-9;
// Ages are summed in floats frame by frame.
constexpr float kAgeEpsilon = 1e-5f;
// Every particle of the rate takes its random draws, so bound the work of a long step.
constexpr float kMostPerSecond = 100000;
// Cycles stepped one by one in one advance; a huge time step (a time scale far
// above 1) skips whole cycles before these, so a frame's work stays bounded.
constexpr double kMostCyclesPerAdvance = 256;

}  // namespace

MS_REGISTER(ParticleSystem, 0);

void ParticleSystem::onEnable() {
  engine().service<ParticleClock>().add(this);
  autoPlay_ = playOnAwake && !playing_;
}

void ParticleSystem::onDisable() {
  stop();
  clear();
}

void ParticleSystem::play() {
  autoPlay_ = false;
  if (playing_) return;
  playing_ = true;
  emitting_ = true;
  rng_.setSeed(static_cast<uint64_t>(static_cast<uint32_t>(randomSeed)));
  burst(emitter());
}

void ParticleSystem::stop() {
  autoPlay_ = false;
  playing_ = false;
  emitting_ = false;
}

void ParticleSystem::clear() {
  particles_.clear();
  ages_.clear();
  lifetimes_.clear();
  head_ = 0;
}

std::span<const Particle> ParticleSystem::particles() const {
  if (positionsDue_) {
    for (size_t i = head_; i < particles_.size(); ++i) {
      Particle& p = particles_[i];
      p.age = ages_[i];
      p.position = p.origin + p.velocity * p.age + gravity_ * (0.5f * p.age * p.age);
    }
    positionsDue_ = false;
  }
  return std::span<const Particle>(particles_).subspan(head_);
}

void ParticleSystem::dropDead() {
  const size_t n = ages_.size();
  const auto dead = [this](size_t i) { return ages_[i] + kAgeEpsilon >= lifetimes_[i]; };
  while (head_ < n && dead(head_)) ++head_;
  // Any that die out of turn (a shorter lifetime set later) go the slow way.
  const float *ages = ages_.data(), *lifetimes = lifetimes_.data();
  int outOfTurn = 0;
  for (size_t i = head_; i < n; ++i) outOfTurn += ages[i] + kAgeEpsilon >= lifetimes[i] ? 1 : 0;
  if (outOfTurn > 0) {
    size_t kept = head_;
    for (size_t i = head_; i < n; ++i) {
      if (dead(i)) continue;
      particles_[kept] = particles_[i];
      ages_[kept] = ages_[i];
      lifetimes_[kept] = lifetimes_[i];
      ++kept;
    }
    particles_.resize(kept);
    ages_.resize(kept);
    lifetimes_.resize(kept);
  }
  if (head_ > particles_.size() / 2) {
    const auto front = static_cast<std::ptrdiff_t>(head_);
    particles_.erase(particles_.begin(), particles_.begin() + front);
    ages_.erase(ages_.begin(), ages_.begin() + front);
    lifetimes_.erase(lifetimes_.begin(), lifetimes_.begin() + front);
    head_ = 0;
  }
}

void ParticleSystem::ageAll(float seconds) {
  float* ages = ages_.data();
  for (size_t i = head_, n = ages_.size(); i < n; ++i) ages[i] += seconds;
}

void ParticleSystem::simulate(float seconds) { simulate(seconds, true); }

void ParticleSystem::simulate(float seconds, bool withChildren) {
  const int64_t frame = engine().time().frameCount;
  std::vector<ParticleSystem*> targets;
  if (withChildren) targets = gameObject()->getComponentsInChildren<ParticleSystem>();
  else targets.push_back(this);
  for (ParticleSystem* p : targets) {
    if (p->autoPlay_) p->play();
    p->manualFrame_ = frame;
    p->advance(seconds);
  }
}

void ParticleSystem::tick(double scaledDt) {
  // Enabled during this frame: the first advance is the next frame's.
  if (autoPlay_) {
    play();
    return;
  }
  if (manualFrame_ == engine().time().frameCount) return;
  advance(scaledDt);
}

ParticleSystem::Emitter ParticleSystem::emitter() const {
  const Transform& t = transform();
  return {t.position(), t.rotation(), std::cos(clampf(shapeAngle, 0, 180) * kDeg2Rad)};
}

void ParticleSystem::burst(const Emitter& from) {
  cycleTime_ = 0;
  emittedInCycle_ = 0;
  emit(from, burstCount, 0);
}

void ParticleSystem::emit(const Emitter& from, int count, double age) {
  const Vec3& at = from.at;
  const Quat& rot = from.rot;
  for (int i = 0; i < count; ++i) {
    // Four draws a particle whatever the settings, so a seed means one sequence.
    const float cosT = rng_.range(from.cosMax, 1.0f), phi = rng_.range(0.0f, 2 * kPi);
    const float r = shapeRadius * std::sqrt(rng_.value()), psi = rng_.range(0.0f, 2 * kPi);
    if (static_cast<int>(particleCount()) >= maxParticles) continue;
    if (age + kAgeEpsilon >= startLifetime) continue;
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    Particle p;
    p.origin = at + rot * Vec3(r * std::cos(psi), r * std::sin(psi), 0);
    p.velocity = rot * Vec3(sinT * std::cos(phi), sinT * std::sin(phi), cosT) * startSpeed;
    p.age = static_cast<float>(age);
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
    ages_.push_back(p.age);
    lifetimes_.push_back(p.lifetime);
    positionsDue_ = true;
  }
}

void ParticleSystem::advance(double dt) {
  if (!(dt > 0)) return;
  const double cycle = std::max(kShortestCycle, static_cast<double>(duration));
  const Vec3 gravity(0, -kGravity * gravityModifier, 0);
  // Only play() starts emitting, so a system not emitting now emits nothing here.
  const Emitter from = emitting_ ? emitter() : Emitter{};
  double remaining = dt;
  if (emitting_ && loop && remaining > cycle * kMostCyclesPerAdvance) {
    const double skipped = (std::floor(remaining / cycle) - kMostCyclesPerAdvance) * cycle;
    ageAll(static_cast<float>(skipped));
    dropDead();
    remaining -= skipped;
  }
  while (remaining > 0) {
    const double step = emitting_ ? std::min(remaining, std::max(0.0, cycle - cycleTime_)) : remaining;
    ageAll(static_cast<float>(step));
    dropDead();
    if (emitting_) {
      const double now = cycleTime_ + step;
      // Each particle of the rate leaves at its own moment k / rate of the cycle.
      const double rate = std::min(rateOverTime, kMostPerSecond);
      const int64_t due = rate > 0 ? static_cast<int64_t>(std::floor(rate * now + kTimeEpsilon)) : 0;
      for (int64_t k = emittedInCycle_ + 1; k <= due; ++k) emit(from, 1, std::max(0.0, now - k / rate));
      emittedInCycle_ = std::max(emittedInCycle_, due);
      cycleTime_ = now;
      if (cycleTime_ + kTimeEpsilon >= cycle) {
        if (loop) {
          burst(from);
        } else {
          emitting_ = false;
        }
      }
    }
    remaining -= step;
  }
  gravity_ = gravity;
  positionsDue_ = true;
  if (playing_ && !emitting_ && particleCount() == 0) playing_ = false;
}

void ParticleClock::add(ParticleSystem* system) {
  for (auto& h : systems_)
    if (h.get() == system) return;
  systems_.emplace_back(system);
}

void ParticleClock::lateFrame(double scaledDt, double) {
  std::erase_if(systems_, [](const Handle<ParticleSystem>& h) { return !h; });
  const std::vector<Handle<ParticleSystem>> snapshot = systems_;
  for (const auto& h : snapshot)
    if (ParticleSystem* p = h.get(); p && p->isActiveAndEnabled()) p->tick(scaledDt);
}

}  // namespace engine
