#pragma once
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"

// Sweeps its renderer's colour back and forth between two colours, one sweep every
// FadeDuration seconds of the game clock.
class ColorBlinker : public engine::Component {
 public:
  float FadeDuration = 1;
  engine::Color Color1{0.5f, 0.5f, 0.5f, 1};
  engine::Color Color2{1, 1, 1, 1};

  void start() override;
  void update() override;

  static void reflect(engine::TypeBuilder<ColorBlinker>& r) {
    r.field("FadeDuration", &ColorBlinker::FadeDuration)
        .field("Color1", &ColorBlinker::Color1)
        .field("Color2", &ColorBlinker::Color2);
  }

 private:
  engine::Color startColor, endColor;
  float lastColorChangeTime = 0;
  std::shared_ptr<engine::Material> material;
};
