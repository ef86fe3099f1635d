#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// On the player: trigger volumes named "TaskUpdate", "LevelComplete" or
// "LevelFail" advance the task, complete or fail the level, once each.
class GameController : public engine::Component {
 public:
  void onTriggerEnter(const engine::Contact& contact) override;

  static void reflect(engine::TypeBuilder<GameController>&) {}
};
