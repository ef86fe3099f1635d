#pragma once
#include <memory>

#include "platform/gfx/sprite.h"
#include "platform/ui/graphic.h"

namespace engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A sprite tinted by `color`. A Filled image shows `fillAmount` (0..1) of itself,
// cut by `fillMethod` from `fillOrigin`.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;

  void setFillAmount(float f) { fillAmount = clamp01(f); }
  // Makes the element the sprite's own size in pixels (nothing without a sprite).
  void setNativeSize();

  static void reflect(TypeBuilder<Image>& r) {
    reflectGraphic(r);
    r.field("sprite", &Image::sprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .op("setFillAmount", &Image::setFillAmount)
        .op("setNativeSize", &Image::setNativeSize);
  }
};

}  // namespace engine
