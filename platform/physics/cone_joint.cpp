#include "platform/physics/cone_joint.h"

namespace engine {

MS_REGISTER(ConeJoint, 0);

}  // namespace engine
