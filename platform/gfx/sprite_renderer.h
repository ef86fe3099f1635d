#pragma once
#include <memory>

#include "platform/gfx/renderer.h"
#include "platform/gfx/sprite.h"

namespace engine {

// Draws a sprite in the world, tinted by `color` times its material's colour.
class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();

  static void reflect(TypeBuilder<SpriteRenderer>& r) {
    r.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
    reflectRenderer(r);
  }
};

}  // namespace engine
