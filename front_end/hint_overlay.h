#pragma once
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/sequence.h"

// What the two hint overlays share: shown for their first 10 seconds on screen,
// once. The key turns 1 only when the time has run out, so leaving early shows the
// hint again next time.
class HintOverlay : public engine::Component {
 public:
  engine::Handle<engine::GameObject> Tutorial;

  void start() override;

 protected:
  explicit HintOverlay(const char* key) : key_(key) {}

  template <class T>
  static void reflectHint(engine::TypeBuilder<T>& r) {
    r.field("Tutorial", static_cast<engine::Handle<engine::GameObject> T::*>(&T::Tutorial));
  }

 private:
  engine::Sequence waitForEnd();
  const char* key_;
};
