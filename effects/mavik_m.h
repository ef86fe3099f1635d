#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Pulses its object for ever by a quarter of the scale it starts with.
class Mavik_M : public engine::Component {
 public:
  void start() override;

  static void reflect(engine::TypeBuilder<Mavik_M>&) {}
};
