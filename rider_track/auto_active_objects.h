#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Shows its targets once, Delay seconds of game time after it starts.
class AutoActiveObjects : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> ObjectsToActive;
  float Delay = 0;

  void start() override;

  static void reflect(engine::TypeBuilder<AutoActiveObjects>& r) {
    r.field("ObjectsToActive", &AutoActiveObjects::ObjectsToActive).field("Delay", &AutoActiveObjects::Delay);
  }

 private:
  engine::Sequence waiting();
};
