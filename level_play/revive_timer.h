#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"

// The ten-second countdown on the revive and time-over offer dialogs: an offer left
// alone fails the level. It runs on physics steps, so it holds at time scale 0.
class ReviveTimer : public engine::Component {
 public:
  float ReviveTime = 10;
  engine::Handle<engine::Text> ReviveTimeTxt;
  bool LevelFail = false;
  bool LevelFailed = false;

  // The dialog's "no thanks": the offer is declined at once, as if left to run out.
  void Decline();

  void onEnable() override;
  void fixedUpdate() override;

  static void reflect(engine::TypeBuilder<ReviveTimer>& r) {
    r.field("ReviveTime", &ReviveTimer::ReviveTime)
        .field("ReviveTimeTxt", &ReviveTimer::ReviveTimeTxt)
        .field("LevelFail", &ReviveTimer::LevelFail)
        .field("LevelFailed", &ReviveTimer::LevelFailed)
        .op("Decline", &ReviveTimer::Decline);
  }
};
