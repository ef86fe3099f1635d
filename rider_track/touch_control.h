#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/ui/pointer_handler.h"

// Spins its object about the vertical axis under a drag that began on it; after the
// release the spin eases out, and the object's automatic spinner comes back 4
// seconds after the last release.
class TouchControl : public engine::Component, public engine::PointerHandler {
 public:
  float rotationSpeed = 1;
  float lerpSpeed = 1;
  engine::Vec3 theSpeed{0, 0, 0};
  engine::Vec3 avgSpeed{0, 0, 0};
  bool isDragging = false;

  void onPointerDown(const engine::PointerEvent&) override;
  void onDrag(const engine::PointerEvent&) override;
  void onPointerUp(const engine::PointerEvent&) override;
  void update() override;
  void EnableScript();

  static void reflect(engine::TypeBuilder<TouchControl>& r) {
    r.field("rotationSpeed", &TouchControl::rotationSpeed)
        .field("lerpSpeed", &TouchControl::lerpSpeed)
        .field("theSpeed", &TouchControl::theSpeed)
        .field("avgSpeed", &TouchControl::avgSpeed)
        .field("isDragging", &TouchControl::isDragging)
        .op("EnableScript", &TouchControl::EnableScript);
  }

 private:
  void SetSpinner(bool on);
};
