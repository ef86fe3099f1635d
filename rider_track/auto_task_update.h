#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

// Advances the level's task once, Delay seconds after it starts.
class AutoTaskUpdate : public engine::Component {
 public:
  float Delay = 0;
  bool IsOnce = false;

  void start() override;

  static void reflect(engine::TypeBuilder<AutoTaskUpdate>& r) {
    r.field("Delay", &AutoTaskUpdate::Delay).field("IsOnce", &AutoTaskUpdate::IsOnce);
  }

 private:
  void TaskUpdater();
};
