#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/image.h"

// A progress bar for a wait of known length: the image fills from empty to full
// over `duration` scaled seconds, starting again whenever its object is shown.
class FillOverTime : public engine::Component {
 public:
  engine::Handle<engine::Image> image;
  float duration = 1;

  void onEnable() override;
  void update() override;

  static void reflect(engine::TypeBuilder<FillOverTime>& r) {
    r.field("image", &FillOverTime::image).field("duration", &FillOverTime::duration);
  }

 private:
  double elapsed_ = 0;
};
