#pragma once
#include <memory>

#include "platform/core/math.h"

namespace engine {

class Texture;

enum class IconShape {
  Heart,
  Coin,
  Lock,
  Flag,
  Clock,
  Pause,
  Restart,
  ArrowLeft,
  ArrowRight,
  Brake,
  Throttle,
  Circle,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
};

constexpr bool isIconShape(IconShape s) { return s >= IconShape::Heart && s <= IconShape::Digit9; }

// A HUD or menu icon: `fill` inside a dark band of `outline` about 6% of the smaller
// side wide, anti-aliased, transparent around it. The shape is centred in the largest
// square that fits, so non-square sizes pad the longer side. Colours are straight
// (not premultiplied). Null for a value outside IconShape.
std::shared_ptr<Texture> paintIcon(IconShape shape, int width, int height, const Color& fill, const Color& outline);

}  // namespace engine
