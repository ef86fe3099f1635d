/*
 * Draws a random idle number for the animator on entering a state and returns the State parameter
 * to 0.
 */
#include "rider_track/state_machine.h"

#include "platform/core/random.h"

MS_REGISTER_BEHAVIOUR(stateMachine);

void stateMachine::onStateEnter(engine::Animator& animator, const std::string&) {
  animator.setInteger("idle", engine::Random::global().range(0, 4));
  animator.setInteger("State", 0);
}

// Cleared on leaving too, so a value set during the state does not carry over.
void stateMachine::onStateExit(engine::Animator& animator, const std::string&) { animator.setInteger("State", 0); }
