#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"

namespace engine {

// A scroll position in [0, 1] with a handle `size` (fraction of the track) long.
class Scrollbar : public Selectable {
 public:
  float value = 0;
  float size = 0.2f;
  int numberOfSteps = 0;  // 0 or 1: continuous
  SlideDirection direction = SlideDirection::LeftToRight;
  Handle<RectLayout> handleRect;
  Event onValueChanged;  // passes the new value

  // Clamps to [0, 1] (snapping to steps); fires only on a change.
  void setValue(float v);
  void setValueWithoutNotify(float v);

  void onEnable() override;  // a scene value out of range is clamped quietly
  void update() override { placeVisuals(); }

  static void reflect(TypeBuilder<Scrollbar>& r) {
    reflectSelectable(r);
    r.field("value", &Scrollbar::value)
        .field("size", &Scrollbar::size)
        .field("numberOfSteps", &Scrollbar::numberOfSteps)
        .field("direction", &Scrollbar::direction)
        .field("handleRect", &Scrollbar::handleRect)
        .field("onValueChanged", &Scrollbar::onValueChanged)
        .op("setValue", &Scrollbar::setValue);
  }

 protected:
  const char* kind() const override { return "Scrollbar"; }

 private:
  float clamped(float v) const;
  void placeVisuals();
};

}  // namespace engine
