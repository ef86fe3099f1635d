#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

// A notice that switches itself off a moment after it is shown (the offers'
// "rewarded" notices), so that it does not linger over the ride or reappear
// with a later dialog.
class TimedNotice : public engine::Component {
 public:
  float ShowSeconds = 2;

  void onEnable() override;

  static void reflect(engine::TypeBuilder<TimedNotice>& r) { r.field("ShowSeconds", &TimedNotice::ShowSeconds); }

 private:
  engine::Sequence HideLater();
};
