/*
 * Waits out Delay in a sequence begun on enable, then switches the target list according to
 * activeStatus.
 */
#include "rider_track/auto_active.h"

#include "rider_track/set_targets_active.h"

MS_REGISTER(AutoActive, 0);

void AutoActive::onEnable() { startSequence(OnStatusUpdate()); }

engine::Sequence AutoActive::OnStatusUpdate() {
  co_await engine::wait(Delay);
  if (activeStatus == Status::DeActive) SetTargetsActive(TargetObj, false);
  else if (activeStatus == Status::Active) SetTargetsActive(TargetObj, true);
}
