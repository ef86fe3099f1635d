/*
 * Builds sprites from textures and turns their pixel rects into texture coordinates. makeSprite
 * finds the texture by name, starts from the whole-texture sprite, then narrows its rect and sets
 * pivot and scale.
 */
#include "platform/gfx/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::fromTexture(std::shared_ptr<Texture> texture) {
  auto s = std::make_shared<Sprite>();
  if (texture) s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  // Moved last, because the size above is read through the same pointer.
  s->texture = std::move(texture);
  return s;
}

std::array<float, 4> Sprite::uvRect() const {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // A 64x32 rect at (64, 0) in a 256x128 texture gives {0.25, 0, 0.5, 0.25}.
  return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

std::shared_ptr<Sprite> makeSprite(const SpriteDesc& desc, std::string& error) {
  auto texture = AssetDb::global().find<Texture>(desc.texture);
  if (!texture) {
    error = "unknown Texture asset \"" + desc.texture + "\"";
    return nullptr;
  }
  auto s = Sprite::fromTexture(texture);
  // Only width and height both zero mean the whole texture; a single zero fails the check below.
  if (desc.rect.width != 0 || desc.rect.height != 0) {
    const SpriteRect& r = desc.rect;
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > texture->width() ||
        r.y + r.height > texture->height()) {
      error = "sprite rect leaves its " + std::to_string(texture->width()) + "x" + std::to_string(texture->height()) +
              " texture \"" + desc.texture + "\"";
      return nullptr;
    }
    s->rect = r;
  }
  s->pivot = desc.pivot;
  s->pixelsPerUnit = desc.pixelsPerUnit > 0 ? desc.pixelsPerUnit : 100;
  return s;
}

}  // namespace engine
