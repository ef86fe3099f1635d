#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_types.h"

namespace engine {

// Where a UI element sits inside its parent's rectangle. Anchors are fractions of
// the parent (0,0 bottom-left .. 1,1 top-right); the element's pivot is placed at
// the anchor point plus `anchoredPosition`, and `sizeDelta` adds to the anchors'
// span (so with both anchors equal it is the size). Units are canvas units; the
// object's transform scale scales the element about its pivot.
class RectLayout : public Component {
 public:
  Float2 anchorMin{0.5f, 0.5f};
  Float2 anchorMax{0.5f, 0.5f};
  Float2 pivot{0.5f, 0.5f};
  Float2 anchoredPosition{0, 0};
  Float2 sizeDelta{100, 100};
  // Laid out over the whole canvas at its own scale, whatever the rectangles and
  // scales above it: a dialog's backdrop covers the screen from the first frame
  // the dialog grows in. Canvas groups above still apply.
  bool fillCanvas = false;

  // The element's rectangle inside a parent rectangle, in the parent's units.
  ScreenRect rectIn(const ScreenRect& parent) const;
  // Pins the upper anchor to the lower one and makes the element this size.
  void setSize(float width, float height);
  // Spans the anchors from `from` to `to` (fractions of the parent along the
  // direction), as slider fills and scroll bar handles do.
  void setAnchorSpan(SlideDirection direction, float from, float to);

  static void reflect(TypeBuilder<RectLayout>& r) {
    r.field("anchorMin", &RectLayout::anchorMin)
        .field("anchorMax", &RectLayout::anchorMax)
        .field("pivot", &RectLayout::pivot)
        .field("anchoredPosition", &RectLayout::anchoredPosition)
        .field("sizeDelta", &RectLayout::sizeDelta)
        .field("fillCanvas", &RectLayout::fillCanvas);
  }
};

}  // namespace engine
