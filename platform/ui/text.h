#pragma once
#include <memory>
#include <string>

#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_types.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text label. Without a font the renderer uses the built-in face (bold or not).
class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<Font> font;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;
  // A rim drawn under the letters, so labels stay readable over a bright sky.
  Color outlineColor = {0, 0, 0, 0.7f};
  float outlineWidth = 0;  // of the font size; the renderer draws at most 0.1

  static void reflect(TypeBuilder<Text>& r) {
    reflectGraphic(r);
    r.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth);
  }
};

// Where an aligned block of lines sits in its rect: the block's top edge, and
// the left edge of one of its lines.
float alignedTop(TextAnchor alignment, const ScreenRect& r, float blockHeight);
float alignedLeft(TextAnchor alignment, const ScreenRect& r, float lineWidth);

}  // namespace engine
