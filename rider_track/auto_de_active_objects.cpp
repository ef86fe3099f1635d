/*
 * Starts a sequence on enable that waits for Delay and then switches the target list off.
 */
#include "rider_track/auto_de_active_objects.h"

#include "rider_track/set_targets_active.h"

MS_REGISTER(AutoDeActiveObjects, 0);

void AutoDeActiveObjects::onEnable() { startSequence(waiting()); }

engine::Sequence AutoDeActiveObjects::waiting() {
  co_await engine::wait(Delay);
  SetTargetsActive(ObjectsToActive, false);
}
