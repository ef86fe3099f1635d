/*
 * Waits Delay after every enable, then passes the whole list to SetTargetsActive; a status that is
 * neither value leaves the objects untouched.
 */
#include "rider_track/set_active_status_multi_obj.h"

#include "rider_track/set_targets_active.h"

MS_REGISTER(SetActiveStatusMultiObj, 0);

void SetActiveStatusMultiObj::onEnable() { startSequence(OnStatusUpdate()); }

engine::Sequence SetActiveStatusMultiObj::OnStatusUpdate() {
  co_await engine::wait(Delay);
  if (activeStatus == ObjActiveStatus::DeActive) SetTargetsActive(Obj, false);
  else if (activeStatus == ObjActiveStatus::Active) SetTargetsActive(Obj, true);
}
