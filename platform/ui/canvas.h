#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui_types.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The root of a screen-space UI tree. Its enabled flag decides whether anything
// under it is drawn or reachable by the pointer. Top-level canvases draw in
// `sortingOrder` (higher on top); a canvas nested in another draws with its parent.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Float2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height
  // Instead of the match: the smaller of the two, so the whole reference size stays
  // inside a window of any shape (a desktop window can be made very wide).
  bool fitReference = false;
  float scaleFactor = 1;         // used with ConstantPixelSize

  // Screen pixels per canvas unit at this screen size.
  float scaleFor(float screenWidth, float screenHeight) const;
  // The top-level canvas of `go`'s tree, or null.
  static Canvas* rootOf(const GameObject& go);

  static void reflect(TypeBuilder<Canvas>& r) {
    r.field("sortingOrder", &Canvas::sortingOrder)
        .field("uiScaleMode", &Canvas::uiScaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("fitReference", &Canvas::fitReference)
        .field("scaleFactor", &Canvas::scaleFactor);
  }
};

}  // namespace engine
