#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Destroys its own object 3 seconds of game time after it starts.
class AutoDestroy : public engine::Component {
 public:
  void start() override;

  static void reflect(engine::TypeBuilder<AutoDestroy>&) {}

 private:
  engine::Sequence DestroyLater();
};
