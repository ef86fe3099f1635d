/*
 * Starts a sequence that waits three seconds, then asks the engine to destroy the owning object.
 */
#include "rider_track/auto_destroy.h"

#include "platform/core/engine.h"

MS_REGISTER(AutoDestroy, 0);

void AutoDestroy::start() { startSequence(DestroyLater()); }

engine::Sequence AutoDestroy::DestroyLater() {
  co_await engine::wait(3);
  engine().destroy(gameObject());
}
