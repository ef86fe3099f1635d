/*
 * Copies TimeScale into the engine's shared clock on start.
 */
#include "rider_track/auto_time_scale.h"

#include "platform/core/engine.h"

MS_REGISTER(AutoTimeScale, 0);

void AutoTimeScale::start() { engine().time().timeScale = TimeScale; }
