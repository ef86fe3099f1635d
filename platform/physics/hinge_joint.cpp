/*
 * Registers the hinge joint; its enable and disable handling comes from Joint.
 */
#include "platform/physics/hinge_joint.h"

namespace engine {

MS_REGISTER(HingeJoint, 0);

}  // namespace engine
