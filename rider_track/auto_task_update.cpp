/*
 * Schedules a single delayed call that advances the task by one step.
 */
#include "rider_track/auto_task_update.h"

#include "platform/core/log.h"
#include "rider_track/task_controller.h"

MS_REGISTER(AutoTaskUpdate, 0);

void AutoTaskUpdate::start() {
  engine::Log::info("Enter");
  invoke("TaskUpdater", Delay, [this] { TaskUpdater(); });
}

void AutoTaskUpdate::TaskUpdater() {
  // A scene that sets this reflected flag beforehand suppresses the update.
  if (IsOnce) return;
  if (TaskController::instance) TaskController::instance->TaskUpdate(1);
  IsOnce = true;
}
