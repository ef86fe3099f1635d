#include "front_end/horizontal_scroll.h"

MS_REGISTER(HorizontalScroll, 0);

void HorizontalScroll::update() {
  if (scrollbar && content) content->anchoredPosition.x = -scrollbar->value * distance;
}
