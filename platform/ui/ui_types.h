#pragma once
#include <string>

#include "platform/core/reflect.h"
#include "platform/core/value.h"

namespace engine {

// A 2D pair for layout values (anchors, pivots, positions, sizes); scene files
// write it as [x, y].
struct Float2 {
  float x = 0, y = 0;
  constexpr bool operator==(const Float2&) const = default;
};

// An axis-aligned rectangle in screen pixels: origin at the bottom-left corner, y up.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
  constexpr bool operator==(const ScreenRect&) const = default;
};

// Which way a slider or scroll bar grows.
enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline bool isVertical(SlideDirection d) { return d == SlideDirection::BottomToTop || d == SlideDirection::TopToBottom; }
inline bool isReversed(SlideDirection d) { return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom; }

template <>
struct Codec<Float2> {
  static std::string typeName() { return "vector2"; }
  static Value get(const Float2& p) { return ValueList{p.x, p.y}; }
  static std::string set(Float2& p, const Value& v) {
    if (!v.isList() || v.list().size() != 2 || !v.list()[0].isNumber() || !v.list()[1].isNumber())
      return expectedGot("[x, y]", v);
    p = {static_cast<float>(v.list()[0].asDouble()), static_cast<float>(v.list()[1].asDouble())};
    return {};
  }
};

}  // namespace engine
