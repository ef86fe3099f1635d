/*
 * Starts a wait on every enable and reads the status only when it ends, so a change made meanwhile
 * counts.
 */
#include "rider_track/set_active_status.h"

#include "platform/core/game_object.h"

MS_REGISTER(SetActiveStatus, 0);

void SetActiveStatus::onEnable() { startSequence(OnStatusUpdate()); }

engine::Sequence SetActiveStatus::OnStatusUpdate() {
  co_await engine::wait(Delay);
  if (activeStatus == ActiveStatus::DeActive) gameObject()->setActive(false);
}
