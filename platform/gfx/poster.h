#pragma once
#include <memory>

#include "platform/core/math.h"

namespace engine {

class Texture;

// The loading screen's picture, painted from distance functions like the icons: a
// rider on a bike in mid-jump off a dirt kicker, over hills under a sky that runs
// from `sky` at the top to a pale horizon, the bike painted `paint`. Opaque; the
// title goes over it as text.
std::shared_ptr<Texture> paintPoster(int width, int height, const Color& sky, const Color& paint);

}  // namespace engine
