/*
 * Turns the bike's speed into engine pitch and volume: start() finds the bike and the audio source
 * once, and update() eases both values towards a target between idle and top.
 */
#include "platform/vehicle/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace engine {

MS_REGISTER(EngineSound, 0);

void EngineSound::start() {
  if (!bike) bike = gameObject()->getComponentInChildren<BikeController>();
  source_ = gameObject()->getComponent<AudioSource>();
}

void EngineSound::update() {
  AudioSource* source = source_.get();
  if (!source || !bike) return;
  const bool driven = bike->isActiveAndEnabled() && !bike->crashed;
  const float top = std::max(bike->maxSpeed, 1.0f);
  // Reversing sounds like riding forward. With the default settings, 12 of 24 m/s gives load 0.5
  // and a target pitch of 0.8 + 1.1 * 0.5 = 1.35.
  const float load = driven ? std::clamp(std::fabs(bike->speed) / top, 0.0f, 1.0f) : 0;
  // Real time, so the note still settles in slow motion.
  const float follow = 1 - std::exp(-response * static_cast<float>(engine().time().realDeltaTime));
  source->pitch += (idlePitch + (topPitch - idlePitch) * load - source->pitch) * follow;
  source->volume += (idleVolume + (topVolume - idleVolume) * load - source->volume) * follow;
}

}  // namespace engine
