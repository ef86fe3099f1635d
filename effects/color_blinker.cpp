/*
 * Blends one material's colour by the time since the last swap; start has to run first to fetch
 * that material and the two end colours.
 */
#include "effects/color_blinker.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gfx/renderer.h"

MS_REGISTER(ColorBlinker, 0);

void ColorBlinker::start() {
  if (auto* r = gameObject()->getComponent<engine::Renderer>()) material = r->material(0);
  startColor = Color1;
  endColor = Color2;
}

void ColorBlinker::update() {
  const float now = static_cast<float>(engine().time().time);
  // A zero duration has every sweep already over: the colours swap each frame.
  const float t = FadeDuration > 0 ? engine::clamp01((now - lastColorChangeTime) / FadeDuration) : 1;
  if (material) material->color = engine::lerp(startColor, endColor, t);
  if (t == 1) {
    // Counting restarts at this frame, so overshoot past FadeDuration is dropped, not carried into
    // the next sweep.
    lastColorChangeTime = now;
    std::swap(startColor, endColor);
  }
}
