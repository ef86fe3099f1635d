/*
 * Works out an element's rectangle from its parent's, and sets anchors for a fixed size or a span
 * along a direction.
 */
#include "platform/ui/rect_layout.h"

namespace engine {

ScreenRect RectLayout::rectIn(const ScreenRect& parent) const {
  const float ax0 = parent.x + parent.width * anchorMin.x;
  const float ay0 = parent.y + parent.height * anchorMin.y;
  const float ax1 = parent.x + parent.width * anchorMax.x;
  const float ay1 = parent.y + parent.height * anchorMax.y;
  const float w = ax1 - ax0 + sizeDelta.x;
  const float h = ay1 - ay0 + sizeDelta.y;
  // With a parent 200 wide at x 0, anchors and pivot at 0.5, sizeDelta 100 and no offset, px is
  // 100 and the left edge 50.
  const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
  const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
  return {px - w * pivot.x, py - h * pivot.y, w, h};
}

void RectLayout::setSize(float width, float height) {
  anchorMax = anchorMin;
  sizeDelta = {width, height};
}

void RectLayout::setAnchorSpan(SlideDirection direction, float from, float to) {
  // Mirrors the span: 0 to 0.3 becomes 0.7 to 1, with `from` still the lower end.
  if (isReversed(direction)) {
    const float f = 1 - to;
    to = 1 - from;
    from = f;
  }
  if (isVertical(direction)) {
    anchorMin.y = from;
    anchorMax.y = to;
  } else {
    anchorMin.x = from;
    anchorMax.x = to;
  }
}

MS_REGISTER(RectLayout, 0);

}  // namespace engine
