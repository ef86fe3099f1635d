/*
 * Declares a delayed switch whose direction, targets and delay are all set through reflection.
 */
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "rider_track/active_status.h"

// Shows or hides its targets Delay seconds of game time after every enable.
class AutoActive : public engine::Component {
 public:
  // Read after the wait, so a change made while the delay is running still decides the outcome.
  Status activeStatus = Status::Active;
  std::vector<engine::Handle<engine::GameObject>> TargetObj;
  float Delay = 0;

  void onEnable() override;

  static void reflect(engine::TypeBuilder<AutoActive>& r) {
    r.field("activeStatus", &AutoActive::activeStatus)
        .field("TargetObj", &AutoActive::TargetObj)
        .field("Delay", &AutoActive::Delay);
  }

 private:
  engine::Sequence OnStatusUpdate();
};
