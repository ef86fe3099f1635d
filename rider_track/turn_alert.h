#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// A marker ahead of a bend; only carries the object that signs it.
class TurnAlert : public engine::Component {
 public:
  engine::Handle<engine::GameObject> TurnCarrier;

  static void reflect(engine::TypeBuilder<TurnAlert>& r) { r.field("TurnCarrier", &TurnAlert::TurnCarrier); }
};
