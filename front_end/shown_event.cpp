/*
 * Registers ShownEvent at 1000, the order its late start relies on.
 */
#include "front_end/shown_event.h"

MS_REGISTER(ShownEvent, 1000);
