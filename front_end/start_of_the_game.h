#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Picks the scene's demo content until the demo has been played ("Demo" = 1),
// its real content after.
class StartOfTheGame : public engine::Component {
 public:
  engine::Handle<engine::GameObject> ActualGame;
  engine::Handle<engine::GameObject> DemoGame;

  void start() override;

  static void reflect(engine::TypeBuilder<StartOfTheGame>& r) {
    r.field("ActualGame", &StartOfTheGame::ActualGame).field("DemoGame", &StartOfTheGame::DemoGame);
  }
};
