#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"

namespace engine {

// A full-screen pass: on a camera's object, the camera's image is copied to the
// screen through a material, whose shader may read the camera's depth texture.
// Several on one camera run in component order.
class ImageEffect : public Component {
 public:
  std::shared_ptr<Material> material;

  // The material of the pass; a game effect that keeps its own field overrides it.
  virtual std::shared_ptr<Material> effectMaterial() const { return material; }

  static void reflect(TypeBuilder<ImageEffect>& r) { r.field("material", &ImageEffect::material); }
};

}  // namespace engine
