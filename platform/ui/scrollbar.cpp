/*
 * Keeps the scroll value clamped and snapped, and moves the handle's anchors to match.
 */
#include "platform/ui/scrollbar.h"

#include <cmath>

namespace engine {

float Scrollbar::clamped(float v) const {
  v = clamp01(v);
  // With 5 steps the stops lie 0.25 apart, so 0.3 becomes 0.25.
  if (numberOfSteps > 1) v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  return v;
}

void Scrollbar::setValue(float v) {
  v = clamped(v);
  if (v == value) return;
  value = v;
  placeVisuals();
  onValueChanged.invoke(Value(value));
}

void Scrollbar::setValueWithoutNotify(float v) {
  value = clamped(v);
  placeVisuals();
}

void Scrollbar::onEnable() { setValueWithoutNotify(value); }

void Scrollbar::placeVisuals() {
  if (!handleRect) return;
  const float s = clamp01(size);
  // The handle travels over the length it leaves free: value 0.5 with size 0.2 spans 0.4 to 0.6.
  const float from = clamp01(value) * (1 - s);
  handleRect->setAnchorSpan(direction, from, from + s);
}

MS_REGISTER(Scrollbar, 0);

}  // namespace engine
