#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "rider_track/active_status.h"

// Shows or hides the objects of Obj Delay seconds of game time after every enable.
class SetActiveStatusMultiObj : public engine::Component {
 public:
  ObjActiveStatus activeStatus = ObjActiveStatus::Active;
  float Delay = 0;
  std::vector<engine::Handle<engine::GameObject>> Obj;

  void onEnable() override;

  static void reflect(engine::TypeBuilder<SetActiveStatusMultiObj>& r) {
    r.field("activeStatus", &SetActiveStatusMultiObj::activeStatus)
        .field("Delay", &SetActiveStatusMultiObj::Delay)
        .field("Obj", &SetActiveStatusMultiObj::Obj);
  }

 private:
  engine::Sequence OnStatusUpdate();
};
