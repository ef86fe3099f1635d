/*
 * Registers TriggerEvent, whose behaviour is inline in its header.
 */
#include "front_end/trigger_event.h"

MS_REGISTER(TriggerEvent, 0);
