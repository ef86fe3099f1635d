#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/scrollbar.h"

// Slides a wide strip of content sideways with a scroll bar: value 0 shows its
// left end, 1 has moved it left by `distance` canvas units.
class HorizontalScroll : public engine::Component {
 public:
  engine::Handle<engine::Scrollbar> scrollbar;
  engine::Handle<engine::RectLayout> content;
  float distance = 0;

  void update() override;

  static void reflect(engine::TypeBuilder<HorizontalScroll>& r) {
    r.field("scrollbar", &HorizontalScroll::scrollbar)
        .field("content", &HorizontalScroll::content)
        .field("distance", &HorizontalScroll::distance);
  }
};
