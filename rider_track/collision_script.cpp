/*
 * Waits for the time the caller gives, then clears once.
 */
#include "rider_track/collision_script.h"

MS_REGISTER(CollisionScript, 0);

engine::Sequence CollisionScript::WaitForResetBool(float time) {
  co_await engine::wait(time);
  once = false;
}
