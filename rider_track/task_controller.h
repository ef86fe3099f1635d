#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/image.h"

// A level's objective tasks, one per child of this object: switches to the next
// one behind a full-screen fade.
class TaskController : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> Tasks;
  engine::Handle<engine::Image> Fader;
  int CurrentTaskNumber = 0;
  static inline engine::Handle<TaskController> instance;

  void start() override;

  // TaskNum is not used: every call advances by one task.
  void TaskUpdate(int TaskNum);
  void TaskUpdateWithDelay(float delay);

  static void reflect(engine::TypeBuilder<TaskController>& r) {
    r.field("Tasks", &TaskController::Tasks)
        .field("Fader", &TaskController::Fader)
        .field("CurrentTaskNumber", &TaskController::CurrentTaskNumber)
        .op("TaskUpdate", &TaskController::TaskUpdate)
        .op("TaskUpdateWithDelay", &TaskController::TaskUpdateWithDelay);
  }

 private:
  engine::Sequence Task();
  engine::Sequence TaskOnDelay(float Delay);
  void ShowCurrentTask();
};
