#pragma once
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/selectable.h"

namespace engine {

// A value in [minValue, maxValue]. The optional fill and handle rectangles follow
// the value along the slider's direction so the renderer draws it where it is.
class Slider : public Selectable {
 public:
  float value = 0;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SlideDirection direction = SlideDirection::LeftToRight;
  Handle<RectLayout> fillRect;
  Handle<RectLayout> handleRect;
  Event onValueChanged;  // passes the new value

  // Clamps to the range (rounding with wholeNumbers); fires only on a change.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float normalizedValue() const;
  void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

  void onEnable() override;  // a scene value out of range is clamped quietly
  void update() override { placeVisuals(); }

  static void reflect(TypeBuilder<Slider>& r) {
    reflectSelectable(r);
    r.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("setValue", &Slider::setValue);
  }

 protected:
  const char* kind() const override { return "Slider"; }

 private:
  float clamped(float v) const;
  void placeVisuals();
};

}  // namespace engine
