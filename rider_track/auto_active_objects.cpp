/*
 * Starts a sequence that waits for Delay and then switches the whole target list on.
 */
#include "rider_track/auto_active_objects.h"

#include "rider_track/set_targets_active.h"

MS_REGISTER(AutoActiveObjects, 0);

void AutoActiveObjects::start() { startSequence(waiting()); }

engine::Sequence AutoActiveObjects::waiting() {
  co_await engine::wait(Delay);
  SetTargetsActive(ObjectsToActive, true);
}
