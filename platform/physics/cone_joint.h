#pragma once
#include "platform/physics/joint.h"

namespace engine {

// A ball joint: `axis` swings within a cone of `swingLimit` degrees and twists
// about itself by at most `twistLimit` degrees (shoulders, hips, necks).
class ConeJoint : public Joint {
 public:
  float swingLimit = 45;
  float twistLimit = 20;

  static void reflect(TypeBuilder<ConeJoint>& r) {
    reflectJoint(r);
    r.field("swingLimit", &ConeJoint::swingLimit).field("twistLimit", &ConeJoint::twistLimit);
  }
};

}  // namespace engine
