#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Pops its object in when it starts: from nothing to full size over 3 seconds.
class ScaleOnEnable : public engine::Component {
 public:
  void start() override;

  static void reflect(engine::TypeBuilder<ScaleOnEnable>&) {}
};
