/*
 * On each frame with a time scale below 1, advances the object's particle system by the real frame
 * time; otherwise does nothing.
 */
#include "effects/unscaled_time_particle.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gfx/particle_system.h"

MS_REGISTER(UnscaledTimeParticle, 0);

void UnscaledTimeParticle::update() {
  const engine::Time& time = engine().time();
  if (time.timeScale >= 1) return;
  if (auto* particles = gameObject()->getComponent<engine::ParticleSystem>())
    particles->simulate(static_cast<float>(time.realDeltaTime), true);
}
