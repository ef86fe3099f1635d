#include "rider_track/checkpoint_progress.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/ui/text.h"

MS_REGISTER(CheckpointProgress, 0);

void CheckpointProgress::update() {
  auto* label = gameObject()->getComponent<engine::Text>();
  RayCast* rider = Rider ? Rider.get() : RayCast::instance.get();
  if (!label || !rider) return;
  std::string shown = std::to_string(rider->CP_Num) + "/" + std::to_string(rider->Cp.size());
  if (label->text != shown) label->text = std::move(shown);
}
