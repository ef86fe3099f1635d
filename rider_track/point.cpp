/*
 * Registers the marker type with the engine; it runs no behaviour of its own.
 */
#include "rider_track/point.h"

MS_REGISTER(Point, 0);
