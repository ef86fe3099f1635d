#pragma once
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/gfx/texture.h"

// Gives its mesh one of the textures at random when it starts, so props vary.
class RandomTexture : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::Texture>> textures;

  void start() override;

  static void reflect(engine::TypeBuilder<RandomTexture>& r) { r.field("textures", &RandomTexture::textures); }
};
