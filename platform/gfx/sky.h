#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

// A look of the sky and its light as a scene object: whenever it is switched on,
// its gradient and ambient light become what every camera draws. A scene keeps
// one per look and shows the one it wants.
class Sky : public Component {
 public:
  Color topColor{0.33f, 0.55f, 0.85f, 1};
  Color bottomColor{0.75f, 0.8f, 0.85f, 1};
  Color ambientColor{0.21f, 0.23f, 0.26f, 1};
  float ambientIntensity = 1;

  void onEnable() override;

  static void reflect(TypeBuilder<Sky>& r) {
    r.field("topColor", &Sky::topColor)
        .field("bottomColor", &Sky::bottomColor)
        .field("ambientColor", &Sky::ambientColor)
        .field("ambientIntensity", &Sky::ambientIntensity);
  }
};

}  // namespace engine
