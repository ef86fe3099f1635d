#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/scrollbar.h"

// Slides a wide strip of content sideways with a scroll bar: value 0 shows its
// left end, 1 has moved it left by `distance` canvas units or, with no distance
// set, until its right end meets the list's, which on a canvas that follows the
// screen's height is a different way at every aspect. The mouse wheel and a
// swipe across the list move it too; a swipe that begins on one of the list's
// buttons takes the press over, so lifting the finger does not click the button.
class HorizontalScroll : public engine::Component {
 public:
  engine::Handle<engine::Scrollbar> scrollbar;
  engine::Handle<engine::RectLayout> content;
  float distance = 0;
  float wheelStep = 0.08f;    // scroll bar value per wheel notch
  float swipeThreshold = 24;  // screen pixels a press travels sideways before it is a swipe

  void update() override;

  static void reflect(engine::TypeBuilder<HorizontalScroll>& r) {
    r.field("scrollbar", &HorizontalScroll::scrollbar)
        .field("content", &HorizontalScroll::content)
        .field("distance", &HorizontalScroll::distance)
        .field("wheelStep", &HorizontalScroll::wheelStep)
        .field("swipeThreshold", &HorizontalScroll::swipeThreshold);
  }

 private:
  void follow(engine::Scrollbar& bar);
  float travel() const;  // canvas units from value 0 to 1

  bool tracking_ = false;  // the press in progress began over the list
  bool swiping_ = false;
  float grabbedValue_ = 0;
};
