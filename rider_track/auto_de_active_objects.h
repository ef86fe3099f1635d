/*
 * Declares a delayed hide that is tied to enabling, with its targets and delay open to the scene.
 */
#pragma once
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Hides its targets Delay seconds of game time after every enable.
class AutoDeActiveObjects : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> ObjectsToActive;
  // Read when the sequence reaches its wait, so changing it later does not move a hide already
  // pending.
  float Delay = 0;

  void onEnable() override;

  static void reflect(engine::TypeBuilder<AutoDeActiveObjects>& r) {
    r.field("ObjectsToActive", &AutoDeActiveObjects::ObjectsToActive).field("Delay", &AutoDeActiveObjects::Delay);
  }

 private:
  engine::Sequence waiting();
};
