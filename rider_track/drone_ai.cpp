/*
 * Flies the drone in two parts: Think draws a goal, a delay and a state, while update counts that
 * delay down, calls Think when it runs out and moves the controller along moveDirection. A
 * collision also calls Think, which replaces the goal and restarts the delay.
 */
#include "rider_track/drone_ai.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/random.h"

MS_REGISTER(DroneAI, 0);

void DroneAI::start() { characterController = gameObject()->getComponent<engine::CharacterController>(); }

void DroneAI::Think() {
  // The draws keep this order: a recorded ride replays the same flight.
  engine::Random& rng = engine::Random::global();
  // The offset is added on top of the limits: with both at 200, x is at least 202.
  const float x = rng.range(minPositionX, maxPostionX) + static_cast<float>(rng.range(2, 5));
  const float y = rng.range(minPositionY, maxPostionY) + static_cast<float>(rng.range(1, 4));
  const float z = rng.range(minPositionZ, maxPositionZ) + static_cast<float>(rng.range(2, 5));
  targetPosition = {x, y, z};
  timethink = rng.range(AiDelayMin, AiDelayMax);
  state = rng.range(0, 2);
}

void DroneAI::update() {
  const float dt = static_cast<float>(engine().time().deltaTime);
  if (timethink <= 0) {
    Think();
  } else {
    timethink -= dt;
  }
  if (state == 0) {
    const engine::Vec3 toGoal = (targetPosition - transform().position()).normalized();
    moveDirection = engine::lerp(moveDirection, toGoal, std::clamp(dt * Slip, 0.0f, 1.0f));
  } else if (state == 1) {
    // Hovering stops the drone at once, and the next flight eases up from zero.
    moveDirection = engine::Vec3::zero();
  }
  if (engine::CharacterController* cc = characterController.get()) cc->move(moveDirection * Speed * dt);
}

void DroneAI::onCollisionEnter(const engine::Contact&) { Think(); }
