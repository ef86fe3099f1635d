#pragma once
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Turns quickly towards the nearest object of its tags within Distance; with none
// in reach it keeps looking, frame after frame, and stays as it is.
class AILookUpdated : public engine::Component {
 public:
  std::vector<std::string> TargetTag{"Face"};
  float Distance = 1000;
  engine::Handle<engine::GameObject> target;

  void FindNewTarget();

  void update() override;

  static void reflect(engine::TypeBuilder<AILookUpdated>& r) {
    r.field("TargetTag", &AILookUpdated::TargetTag)
        .field("Distance", &AILookUpdated::Distance)
        .field("target", &AILookUpdated::target)
        .op("FindNewTarget", &AILookUpdated::FindNewTarget);
  }
};
