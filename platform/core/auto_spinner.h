#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

// Moves and turns its object at constant rates per scaled second, as a display
// stand or a drifting prop; others switch it on and off.
class AutoSpinner : public Component {
 public:
  Vec3 moveUnitsPerSecond{0, 0, 0};
  Vec3 rotateDegreesPerSecond{0, 0, 0};
  bool worldSpace = false;

  void update() override;

  static void reflect(TypeBuilder<AutoSpinner>& r) {
    r.field("moveUnitsPerSecond", &AutoSpinner::moveUnitsPerSecond)
        .field("rotateDegreesPerSecond", &AutoSpinner::rotateDegreesPerSecond)
        .field("worldSpace", &AutoSpinner::worldSpace);
  }
};

}  // namespace engine
