#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Destroys its own object 2 seconds of game time after it starts, as a scheduled call.
class Destroy : public engine::Component {
 public:
  void start() override;

  static void reflect(engine::TypeBuilder<Destroy>&) {}

 private:
  void Dest();
};
