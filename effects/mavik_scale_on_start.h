#pragma once
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

// Shows Punk for 3 seconds when the player enters its trigger, then cools down for
// 10 more; touches meanwhile are ignored.
class Mavik_ScaleOnStart : public engine::Component {
 public:
  bool IsPlaying = false;
  engine::Handle<engine::GameObject> Punk;

  void onTriggerEnter(const engine::Contact& other) override;

  static void reflect(engine::TypeBuilder<Mavik_ScaleOnStart>& r) {
    r.field("IsPlaying", &Mavik_ScaleOnStart::IsPlaying).field("Punk", &Mavik_ScaleOnStart::Punk);
  }

 private:
  engine::Sequence OnStart();
};
