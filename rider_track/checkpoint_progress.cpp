/*
 * Polls the rider tracker each frame and rewrites the label when either number differs from what
 * it shows.
 */
#include "rider_track/checkpoint_progress.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/text.h"

MS_REGISTER(CheckpointProgress, 0);

void CheckpointProgress::update() {
  auto* label = gameObject()->getComponent<engine::Text>();
  RayCast* rider = Rider ? Rider.get() : RayCast::instance.get();
  if (!label || !rider) return;
  const int total = static_cast<int>(rider->Cp.size());
  // A list size is never -1, so the first pass always writes.
  if (rider->CP_Num == passed_ && total == total_) return;
  passed_ = rider->CP_Num;
  total_ = total;
  label->text = std::to_string(passed_) + "/" + std::to_string(total_);
}
