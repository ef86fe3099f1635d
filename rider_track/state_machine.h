#pragma once
#include "platform/anim/animator.h"

// On its state: picks one of four idle animations at random each time it is entered.
class stateMachine : public engine::StateMachineBehaviour {
 public:
  void onStateEnter(engine::Animator& animator, const std::string& state) override;
  void onStateExit(engine::Animator& animator, const std::string& state) override;
};
