/*
 * Declares a scroller that keeps a running total and applies it to the material found at start.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "effects/effect_types.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/gfx/material.h"

// Scrolls one material's main texture by `speed` every physics step (water, lava,
// a conveyor).
class OffsetMaterial : public engine::Component {
 public:
  OffsetDirection Direction = OffsetDirection::right;
  // A negative index leaves the material unset.
  int32_t matNum = 0;
  // Added per physics step, not per second.
  float speed = 0.00025f;

  void start() override;
  void fixedUpdate() override;

  static void reflect(engine::TypeBuilder<OffsetMaterial>& r) {
    r.field("Direction", &OffsetMaterial::Direction)
        .field("matNum", &OffsetMaterial::matNum)
        .field("speed", &OffsetMaterial::speed);
  }

 private:
  std::shared_ptr<engine::Material> material;
  // Holds no direction, so changing Direction moves the whole total to the new axis.
  float ofset = 0;
};
