/*
 * Remembers the scale on enable, swells it along a cosine each frame and restores it on disable.
 */
#include "front_end/button_pulse.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/transform.h"

MS_REGISTER(ButtonPulse, 0);

void ButtonPulse::onEnable() {
  rest_ = transform().localScale();
  phase_ = 0;
}

void ButtonPulse::update() {
  if (period <= 0) return;
  phase_ = std::fmod(phase_ + engine().time().deltaTime / period, 1.0);
  // Phase 0 adds nothing and 0.5 adds the full amount: 0.08 gives 1.08 times the rest size.
  const float grow = amount * 0.5f * (1.0f - std::cos(2.0f * engine::kPi * static_cast<float>(phase_)));
  transform().setLocalScale(rest_ * (1.0f + grow));
}

void ButtonPulse::onDisable() { transform().setLocalScale(rest_); }
