#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

// The idle animation of a call-to-action button: a gentle breathing scale while
// the component is enabled, back to the resting size when it is switched off.
class ButtonPulse : public engine::Component {
 public:
  float amount = 0.08f;  // fraction of the resting size added at the peak
  float period = 1.2f;   // seconds per breath

  void onEnable() override;
  void update() override;
  void onDisable() override;

  static void reflect(engine::TypeBuilder<ButtonPulse>& r) {
    r.field("amount", &ButtonPulse::amount).field("period", &ButtonPulse::period);
  }

 private:
  engine::Vec3 rest_{1, 1, 1};
  double phase_ = 0;
};
