/*
 * Compares the touched trigger's name with three fixed names and passes the event to the task
 * controller or the level flow. The trigger is hidden before that call, and is used up even when
 * there is no receiver.
 */
#include "rider_track/game_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "rider_track/level_flow.h"
#include "rider_track/task_controller.h"

MS_REGISTER(GameController, 0);

void GameController::onTriggerEnter(const engine::Contact& contact) {
  // Switching the trigger off makes each one fire once.
  auto hide = [&] {
    if (contact.other) contact.other->setActive(false);
  };
  if (contact.name == "TaskUpdate") {
    hide();
    if (TaskController::instance) TaskController::instance->TaskUpdate(1);
  }
  if (contact.name == "LevelComplete") {
    hide();
    if (LevelFlow* flow = LevelFlow::current.get()) flow->OnLevelComplete();
    engine::Log::info("LevelCOmpleted");
  }
  if (contact.name == "LevelFail") {
    hide();
    if (LevelFlow* flow = LevelFlow::current.get()) flow->OnLevelFail();
  }
}
