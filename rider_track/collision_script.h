#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/ui/toggle.h"

// A contact-test helper kept for scenes that carry it: a health counter, heart
// toggles and a flag cleared after a delay. Nothing in the game depends on it.
class CollisionScript : public engine::Component {
 public:
  int HealthCounter = 3;
  std::vector<engine::Handle<engine::Toggle>> Hearts;
  bool once = false;

  engine::Sequence WaitForResetBool(float time);

  static void reflect(engine::TypeBuilder<CollisionScript>& r) {
    r.field("HealthCounter", &CollisionScript::HealthCounter)
        .field("Hearts", &CollisionScript::Hearts)
        .field("once", &CollisionScript::once);
  }
};
