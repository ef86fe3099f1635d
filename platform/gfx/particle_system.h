#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/service.h"

namespace engine {

// One particle, in world space: it leaves the emitter and no longer follows it.
struct Particle {
  Vec3 origin;    // where it was emitted
  Vec3 velocity;  // when it was emitted
  Vec3 position;  // now
  float age = 0;
  float lifetime = 0;
  float size = 1;
  Color color;
};

// Emits particles from its object along the forward axis, in a cone, and moves
// them on scaled time; the desktop renderer draws them as camera-facing sprites.
// The list is deterministic: the same calls and frame times give the same particles.
// Positions follow origin + velocity x age + gravity x age^2 / 2 exactly, so
// advancing in many short steps or one long one ends in the same place.
class ParticleSystem : public Component {
 public:
  float duration = 5;  // seconds of one emission cycle
  bool loop = true;
  bool playOnAwake = true;  // plays at the end of the frame it is enabled in
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::white();
  float gravityModifier = 0;  // times the 9.81 m/s^2 of gravity
  float rateOverTime = 10;    // particles a second while emitting
  int burstCount = 0;         // particles at the start of every cycle
  int maxParticles = 1000;
  float shapeAngle = 25;  // half angle of the cone, degrees
  float shapeRadius = 0;  // particles leave a disc of this radius around the axis
  int randomSeed = 1;     // every play from a stop draws the same sequence again
  // Above 0 a particle is drawn as a streak along its motion, as long as it travels
  // in this many seconds (rain); 0 draws a round billboard.
  float lengthScale = 0;

  // Starts a cycle (with its burst) at once unless already playing.
  void play();
  // Stops emitting; the particles out live on.
  void stop();
  void clear();
  // Advances this system (and its active children's) at once by `seconds`, from
  // where it is. A frame in which a system is advanced by hand does not also
  // advance it on the clock, so a caller driving it every frame sets its pace.
  void simulate(float seconds);
  void simulate(float seconds, bool withChildren);

  bool isPlaying() const { return playing_ || autoPlay_; }
  bool isEmitting() const { return emitting_; }
  // Oldest first. Positions are brought up to date here, not at every advance:
  // a run that draws nothing never needs them.
  std::span<const Particle> particles() const;
  size_t particleCount() const { return particles_.size() - head_; }

  void onEnable() override;
  void onDisable() override;

  static void reflect(TypeBuilder<ParticleSystem>& r) {
    r.field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("lengthScale", &ParticleSystem::lengthScale)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("rateOverTime", &ParticleSystem::rateOverTime)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("shapeAngle", &ParticleSystem::shapeAngle)
        .field("shapeRadius", &ParticleSystem::shapeRadius)
        .field("randomSeed", &ParticleSystem::randomSeed)
        .op("Play", &ParticleSystem::play)
        .op("Stop", &ParticleSystem::stop)
        .op("Clear", &ParticleSystem::clear)
        .op("Simulate", static_cast<void (ParticleSystem::*)(float)>(&ParticleSystem::simulate));
  }

 private:
  friend class ParticleClock;
  // Once a frame from the clock, with the scaled frame time.
  void tick(double scaledDt);
  void advance(double dt);
  // Where this system's particles leave from: worked out once an advance, since
  // nothing moves the emitter while it advances.
  struct Emitter {
    Vec3 at;
    Quat rot;
    float cosMax = 1;  // of the cone's half angle
  };
  Emitter emitter() const;
  void emit(const Emitter& from, int count, double age);
  void burst(const Emitter& from);

  void ageAll(float seconds);
  void dropDead();

  // Live particles from head_ on: the oldest die first, and skipping them beats
  // moving every other particle down a place each frame. Ages and lifetimes also
  // lie in lists of their own, which the per-frame ageing and death check run
  // through; a particle's age is copied into it when read.
  mutable std::vector<Particle> particles_;
  std::vector<float> ages_;
  std::vector<float> lifetimes_;
  size_t head_ = 0;
  mutable bool positionsDue_ = false;
  Vec3 gravity_;  // as of the last advance
  Random rng_;
  bool playing_ = false;
  bool autoPlay_ = false;  // enabled with playOnAwake: plays once its creator has set it up
  bool emitting_ = false;
  double cycleTime_ = 0;
  int64_t emittedInCycle_ = 0;
  int64_t manualFrame_ = -1;
};

// Advances every enabled particle system after the frame step, on scaled time.
class ParticleClock : public Service {
 public:
  static constexpr ServiceOrder kOrder = ServiceOrder::ParticleClock;
  explicit ParticleClock(Engine& e) : Service(e) {}
  void add(ParticleSystem* system);
  void lateFrame(double scaledDt, double realDt) override;

 private:
  std::vector<Handle<ParticleSystem>> systems_;
};

}  // namespace engine
