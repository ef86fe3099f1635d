#pragma once
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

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
};
