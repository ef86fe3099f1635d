#pragma once
#include <memory>

#include "platform/gfx/texture.h"
#include "platform/ui/graphic.h"

namespace engine {

// A whole texture drawn as it is (the native ad's icon, for one), tinted by `color`.
class RawImage : public Graphic {
 public:
  std::shared_ptr<Texture> texture;

  static void reflect(TypeBuilder<RawImage>& r) {
    reflectGraphic(r);
    r.field("texture", &RawImage::texture);
  }
};

}  // namespace engine
