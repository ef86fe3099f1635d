#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Keeps its particle system (and its children's) moving in real time while the
// game runs slowed or paused.
class UnscaledTimeParticle : public engine::Component {
 public:
  void update() override;

  static void reflect(engine::TypeBuilder<UnscaledTimeParticle>&) {}
};
