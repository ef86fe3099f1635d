/*
 * Waits for Delay, then reports completion to whichever LevelFlow is current at that moment, if
 * there is one.
 */
#include "rider_track/auto_level_complete.h"

#include "rider_track/level_flow.h"

MS_REGISTER(AutoLevelComplete, 0);

void AutoLevelComplete::onEnable() { startSequence(CompleteAfterDelay()); }

engine::Sequence AutoLevelComplete::CompleteAfterDelay() {
  co_await engine::wait(Delay);
  if (LevelFlow* flow = LevelFlow::current.get()) flow->OnLevelComplete();
}
