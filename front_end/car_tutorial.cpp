/*
 * Registers the driving hint component, whose behaviour comes from HintOverlay.
 */
#include "front_end/car_tutorial.h"

MS_REGISTER(CarTutorial, 0);
