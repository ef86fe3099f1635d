/*
 * Finds the top and left edges of aligned text by splitting the TextAnchor value into a row and a
 * column, with y pointing up.
 */
#include "platform/ui/text.h"

namespace engine {

static const bool kAnchorNames [[maybe_unused]] = registerEnum<TextAnchor>(
    "TextAnchor", {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
                   {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});

MS_REGISTER(Text, 0);

float alignedTop(TextAnchor alignment, const ScreenRect& r, float blockHeight) {
  // LowerCenter is 7, so its row is 7 / 3 = 2 and its column 7 % 3 = 1; reordering the enum would
  // break both functions.
  const int row = static_cast<int>(alignment) / 3;
  if (row == 1) return r.y + r.height / 2 + blockHeight / 2;
  if (row == 2) return r.y + blockHeight;
  return r.y + r.height;
}

float alignedLeft(TextAnchor alignment, const ScreenRect& r, float lineWidth) {
  const int col = static_cast<int>(alignment) % 3;
  if (col == 1) return r.x + (r.width - lineWidth) / 2;
  if (col == 2) return r.x + r.width - lineWidth;
  return r.x;
}

}  // namespace engine
