/*
 * Registers the image component and its enum names, and sizes an element to its sprite.
 */
#include "platform/ui/image.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_layout.h"

namespace engine {

// The numbers must match the enumerators' order in image.h.
static const bool kImageEnums [[maybe_unused]] =
    registerEnum<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}}) &&
    registerEnum<FillMethod>("FillMethod",
                             {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});

void Image::setNativeSize() {
  if (!sprite) return;
  auto* layout = gameObject()->getComponent<RectLayout>();
  if (!layout) layout = gameObject()->addComponent<RectLayout>();
  // This also pins the upper anchor to the lower, so an element stretched with its parent becomes
  // fixed in size.
  layout->setSize(sprite->nativeWidth(), sprite->nativeHeight());
}

MS_REGISTER(Image, 0);

}  // namespace engine
