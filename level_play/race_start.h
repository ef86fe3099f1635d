#pragma once
#include <functional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/gfx/camera.h"

// The 3, 2, 1, Go countdown at the start of every attempt: one chain of scale
// tweens, each started when the one before completes. At its end the bike takes
// input, crash detection starts and the level timer may run.
class RaceStart : public engine::Component {
 public:
  engine::Handle<engine::GameObject> One;
  engine::Handle<engine::GameObject> Two;
  engine::Handle<engine::GameObject> Three;
  engine::Handle<engine::GameObject> Go;
  engine::Handle<engine::GameObject> Fire;
  engine::Handle<engine::Camera> BikeCamera;
  engine::Handle<engine::GameObject> StartingCamera;

  void start() override;

  static void reflect(engine::TypeBuilder<RaceStart>& r) {
    r.field("One", &RaceStart::One)
        .field("Two", &RaceStart::Two)
        .field("Three", &RaceStart::Three)
        .field("Go", &RaceStart::Go)
        .field("Fire", &RaceStart::Fire)
        .field("BikeCamera", &RaceStart::BikeCamera)
        .field("StartingCamera", &RaceStart::StartingCamera);
  }

 private:
  void Pop(const engine::Handle<engine::GameObject>& digit, float to, float delay, std::function<void()> then);
  void PlaySfx(size_t index);
  void HandOver();
};
