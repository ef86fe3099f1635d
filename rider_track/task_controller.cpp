/*
 * Steps through a list of tasks, showing one at a time and covering the switch with a fade.
 * TaskUpdate and TaskUpdateWithDelay raise CurrentTaskNumber at once, while the objects change
 * later, when the sequence they start reaches ShowCurrentTask. That method reads the number at
 * that moment, so two quick calls can skip a task.
 */
#include "rider_track/task_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/tween/tween.h"

MS_REGISTER(TaskController, 0);

namespace {

constexpr float kFadeSeconds = 1;

}  // namespace

void TaskController::start() {
  // The first controller to start keeps the slot; a later one takes it only once the handle is
  // empty.
  if (!instance) instance = this;
  Tasks.clear();
  for (auto& child : gameObject()->children()) Tasks.emplace_back(child.get());
  // The number counts from 1, so the default 0 becomes 1 and stands for Tasks[0]. No task is shown
  // or hidden here.
  ++CurrentTaskNumber;
}

void TaskController::TaskUpdate(int) {
  engine::Log::info("task updated called");
  ++CurrentTaskNumber;
  // Without an overlay the switch keeps the fade's timing.
  if (!Fader) {
    invoke("Task", kFadeSeconds, [this] { startSequence(Task()); });
    return;
  }
  engine::Tween::alpha(Fader.get(), Fader->color, 1, kFadeSeconds)
      .onComplete([this] {
        // The overlay may have been destroyed during the first fade.
        if (!Fader) return;
        engine::Tween::alpha(Fader.get(), Fader->color, 0, kFadeSeconds)
            .onStart([this] { startSequence(Task()); })
            .setLink(this);
      })
      .setLink(this);
}

void TaskController::TaskUpdateWithDelay(float delay) {
  engine::Log::info("task updated called");
  ++CurrentTaskNumber;
  if (!Fader) {
    // Two fade lengths stand in for fading in and out, as the delay counts from the end of both.
    invoke("TaskOnDelay", 2 * kFadeSeconds, [this, delay] { startSequence(TaskOnDelay(delay)); });
    return;
  }
  engine::Tween::alpha(Fader.get(), Fader->color, 1, kFadeSeconds)
      .onComplete([this, delay] {
        if (!Fader) return;
        engine::Tween::alpha(Fader.get(), Fader->color, 0, kFadeSeconds)
            .onComplete([this, delay] { startSequence(TaskOnDelay(delay)); })
            .setLink(this);
      })
      .setLink(this);
}

engine::Sequence TaskController::Task() {
  engine::Log::info("task updated");
  co_await engine::wait(0.1);
  ShowCurrentTask();
}

engine::Sequence TaskController::TaskOnDelay(float Delay) {
  engine::Log::info("task updated");
  co_await engine::wait(Delay);
  ShowCurrentTask();
}

void TaskController::ShowCurrentTask() {
  // Everything is hidden first so that at most one task is left showing.
  for (auto& task : Tasks)
    if (task) task->setActive(false);
  if (Tasks.empty()) return;
  // Advanced past the last task: the last one stays shown.
  const size_t current = static_cast<size_t>(std::clamp(CurrentTaskNumber, 1, static_cast<int>(Tasks.size())));
  // With three tasks, number 2 shows Tasks[1], and number 5 is clamped to 3 and shows Tasks[2].
  if (Tasks[current - 1]) Tasks[current - 1]->setActive(true);
}
