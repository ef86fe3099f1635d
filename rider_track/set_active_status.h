#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "rider_track/active_status.h"

// With DeActive, hides its own object Delay seconds of game time after every
// activation; with Active it leaves the object as it is.
class SetActiveStatus : public engine::Component {
 public:
  ActiveStatus activeStatus = ActiveStatus::Active;
  float Delay = 0;

  void onEnable() override;

  static void reflect(engine::TypeBuilder<SetActiveStatus>& r) {
    r.field("activeStatus", &SetActiveStatus::activeStatus).field("Delay", &SetActiveStatus::Delay);
  }

 private:
  engine::Sequence OnStatusUpdate();
};
