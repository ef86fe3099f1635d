#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Links its children into a hinged chain (a rope bridge, a banner, a barrier):
// each child's hinge joint holds the next child's rigid body; the last one's joint
// keeps whatever the scene gave it.
class HingeJointConnection : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> Objects;

  void start() override;

  static void reflect(engine::TypeBuilder<HingeJointConnection>& r) {
    r.field("Objects", &HingeJointConnection::Objects);
  }
};
