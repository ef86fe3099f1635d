#pragma once
#include "platform/anim/animator.h"

// On a state machine: picks one of four idle animations at random as it is
// entered, and says which in the log.
class stateMachineBehavior : public engine::StateMachineBehaviour {
 public:
  void onStateMachineEnter(engine::Animator& animator, const std::string& machine) override;
};
