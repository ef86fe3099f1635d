#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// On the player: trigger volumes tagged "LevelComplete" or "LevelFail" complete
// or fail the level. On the first level a completion trigger only disappears.
class CheckTriggers : public engine::Component {
 public:
  void onTriggerEnter(const engine::Contact& contact) override;

  static void reflect(engine::TypeBuilder<CheckTriggers>&) {}
};
