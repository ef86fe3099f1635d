/*
 * Declares a component that keeps turning to face whatever target holds.
 */
#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Turns its object smoothly towards the target.
class SmoothLookAt : public engine::Component {
 public:
  float Distance = 1000;
  // Read at each update, so it may be swapped while running; while empty, the object keeps its
  // rotation.
  engine::Handle<engine::GameObject> target;
  float timeAIattack = 0;

  void update() override;

  static void reflect(engine::TypeBuilder<SmoothLookAt>& r) {
    r.field("Distance", &SmoothLookAt::Distance)
        .field("target", &SmoothLookAt::target)
        .field("timeAIattack", &SmoothLookAt::timeAIattack);
  }
};
