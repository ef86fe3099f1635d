/*
 * Draws a random idle number when the state machine as a whole is entered, stores it in the
 * animator and sets State to 0, logging the number before and after.
 */
#include "rider_track/state_machine_behavior.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"

MS_REGISTER_BEHAVIOUR(stateMachineBehavior);

void stateMachineBehavior::onStateMachineEnter(engine::Animator& animator, const std::string&) {
  engine::Log::info("a ja");
  const int r = engine::Random::global().range(0, 4);
  engine::Log::info("random value" + std::to_string(r));
  animator.setInteger("idle", r);
  animator.setInteger("State", 0);
  engine::Log::info("random value1" + std::to_string(r));
}
