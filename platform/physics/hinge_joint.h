#pragma once
#include "platform/physics/joint.h"

namespace engine {

// Turns about `axis` only, within [minAngle, maxAngle] degrees when `useLimits`.
class HingeJoint : public Joint {
 public:
  bool useLimits = false;
  float minAngle = -45;
  float maxAngle = 45;

  static void reflect(TypeBuilder<HingeJoint>& r) {
    reflectJoint(r);
    r.field("useLimits", &HingeJoint::useLimits)
        .field("minAngle", &HingeJoint::minAngle)
        .field("maxAngle", &HingeJoint::maxAngle);
  }
};

}  // namespace engine
