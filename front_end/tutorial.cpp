/*
 * Registers Tutorial, which has fields but no behaviour.
 */
#include "front_end/tutorial.h"

MS_REGISTER(Tutorial, 0);
