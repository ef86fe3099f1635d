/*
 * Registers TurnAlert, a component of data alone, with the engine.
 */
#include "rider_track/turn_alert.h"

MS_REGISTER(TurnAlert, 0);
