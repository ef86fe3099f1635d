#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {

// Something a canvas draws: text, images. Graphics are what the pointer hits;
// the control it reaches is found from the graphic up through its parents.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

 protected:
  template <class T>
  static void reflectGraphic(TypeBuilder<T>& r) {
    r.template field<Color>("color", &T::color).template field<bool>("raycastTarget", &T::raycastTarget);
  }
};

}  // namespace engine
