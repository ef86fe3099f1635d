/*
 * Works out a canvas's scale from the screen size and finds the topmost canvas above an object.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"

namespace engine {

static const bool kScaleModeNames [[maybe_unused]] = registerEnum<CanvasScaleMode>(
    "CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});

float Canvas::scaleFor(float screenWidth, float screenHeight) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
      screenWidth <= 0 || screenHeight <= 0)
    return scaleFactor > 0 ? scaleFactor : 1;
  // Blend in log space so that half-way between width and height is a true middle.
  const float w = std::log2(screenWidth / referenceResolution.x);
  const float h = std::log2(screenHeight / referenceResolution.y);
  // The smaller ratio keeps the whole reference area on screen.
  if (fitReference) return std::exp2(std::min(w, h));
  const float m = clamp01(matchWidthOrHeight);
  // On a screen twice as wide and half as high, w = 1 and h = -1, so m = 0.5 gives 2^0 = 1.
  return std::exp2(w + (h - w) * m);
}

Canvas* Canvas::rootOf(const GameObject& go) {
  Canvas* top = nullptr;
  for (const GameObject* o = &go; o; o = o->parent())
    if (Canvas* c = o->getComponent<Canvas>()) top = c;
  return top;
}

MS_REGISTER(Canvas, 0);

}  // namespace engine
