#pragma once
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "rider_track/ray_cast.h"

// On a HUD label: how many of the level's checkpoints the rider has passed, as
// "1/3", kept up to date from the rider tracker.
class CheckpointProgress : public engine::Component {
 public:
  engine::Handle<RayCast> Rider;  // the running tracker when unset

  void update() override;

  static void reflect(engine::TypeBuilder<CheckpointProgress>& r) { r.field("Rider", &CheckpointProgress::Rider); }

 private:
  int passed_ = -1, total_ = -1;  // as shown; the label is rewritten only when they change
};
