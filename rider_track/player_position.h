#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Puts Player at the reference point when it starts; the rotation stays.
class PlayerPosition : public engine::Component {
 public:
  engine::Handle<engine::GameObject> PlayerPositionRef;
  engine::Handle<engine::GameObject> Player;

  void start() override;

  static void reflect(engine::TypeBuilder<PlayerPosition>& r) {
    r.field("PlayerPositionRef", &PlayerPosition::PlayerPositionRef).field("Player", &PlayerPosition::Player);
  }
};
