/*
 * Keeps the value within its range and places the fill and handle to match it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clamped(float v) const {
  // Ordered first, since minValue may be the larger one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = clampf(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
  v = clamped(v);
  if (v == value) return;
  value = v;
  placeVisuals();
  onValueChanged.invoke(Value(value));
}

void Slider::setValueWithoutNotify(float v) {
  value = clamped(v);
  placeVisuals();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  // Holds for a range that runs downwards too: from 10 to 0, value 8 gives 0.2.
  return clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::onEnable() { setValueWithoutNotify(value); }

void Slider::placeVisuals() {
  const float t = normalizedValue();
  if (fillRect) fillRect->setAnchorSpan(direction, 0, t);
  // Both anchors meet at t, so the handle's length along the track comes from its own sizeDelta.
  if (handleRect) handleRect->setAnchorSpan(direction, t, t);
}

MS_REGISTER(Slider, 0);

}  // namespace engine
