/*
 * Registers RobotTutorial; its behaviour comes from HintOverlay.
 */
#include "front_end/robot_tutorial.h"

MS_REGISTER(RobotTutorial, 0);
