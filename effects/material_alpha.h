#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"

// Fades a skinned model in from the game clock: alpha is half the seconds since launch.
class MaterialAlpha : public engine::Component {
 public:
  std::shared_ptr<engine::Material> enemyAlpha;
  float fadetime = 0;

  void start() override;
  void update() override;

  static void reflect(engine::TypeBuilder<MaterialAlpha>& r) {
    r.field("enemyAlpha", &MaterialAlpha::enemyAlpha).field("fadetime", &MaterialAlpha::fadetime);
  }
};
