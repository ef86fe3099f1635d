#pragma once
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace engine {
class CanvasGroup;
class Light;
class MeshRenderer;
class SpriteRenderer;
class Text;
}  // namespace engine

// Flashes whatever its object carries (sprite, mesh, light, canvas group, label) on
// a triangle wave of the game clock.
class flasher : public engine::Component {
 public:
  float speed = 0;
  engine::Color col1{0, 0, 0, 0};
  engine::Color col2{0, 0, 0, 0};

  void update() override;

  static void reflect(engine::TypeBuilder<flasher>& r) {
    r.field("speed", &flasher::speed).field("col1", &flasher::col1).field("col2", &flasher::col2);
  }

 private:
  // What the object carries, looked up again only when its components change.
  struct Targets {
    uint64_t version = UINT64_MAX;
    engine::SpriteRenderer* sprite = nullptr;
    engine::MeshRenderer* mesh = nullptr;
    engine::Light* light = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Text* text = nullptr;
  };
  const Targets& targets();
  Targets targets_;
};
