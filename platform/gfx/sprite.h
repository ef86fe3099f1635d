#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/core/asset.h"
#include "platform/core/reflect.h"
#include "platform/gfx/texture.h"

namespace engine {

// A pixel rectangle of a texture, x and y from its top-left corner.
struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;

  static void reflect(TypeBuilder<SpriteRect>& r) {
    r.field("x", &SpriteRect::x).field("y", &SpriteRect::y).field("width", &SpriteRect::width).field(
        "height", &SpriteRect::height);
  }
};

// A picture cut from a texture, as images and sprite renderers show it.
class Sprite : public Asset {
 public:
  static constexpr const char* kAssetType = "Sprite";

  std::shared_ptr<Texture> texture;
  SpriteRect rect;
  std::array<float, 2> pivot{0.5f, 0.5f};  // in the rect, 0..1 from its bottom-left
  float pixelsPerUnit = 100;

  // The whole texture.
  static std::shared_ptr<Sprite> fromTexture(std::shared_ptr<Texture> texture);

  // The rect's own size in pixels, which an image takes when set to native size.
  float nativeWidth() const { return rect.width; }
  float nativeHeight() const { return rect.height; }
  // The rect in texture coordinates, v from the top: {u0, v0, u1, v1}.
  std::array<float, 4> uvRect() const;
};

// How the asset manifest describes a sprite: a texture by asset name and a rect;
// an empty rect takes the whole texture.
struct SpriteDesc {
  std::string texture;
  SpriteRect rect;
  std::array<float, 2> pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;

  static void reflect(TypeBuilder<SpriteDesc>& r) {
    r.field("texture", &SpriteDesc::texture)
        .field("rect", &SpriteDesc::rect)
        .field("pivot", &SpriteDesc::pivot)
        .field("pixelsPerUnit", &SpriteDesc::pixelsPerUnit);
  }
};

// Looks the texture up in the asset catalogue; null with the reason in `error` for
// an unknown texture or a rect that leaves it.
std::shared_ptr<Sprite> makeSprite(const SpriteDesc& desc, std::string& error);

}  // namespace engine
