/*
 * Adds up frame time and shows it as a share of a set duration.
 */
#include "front_end/fill_over_time.h"

#include "platform/core/engine.h"

MS_REGISTER(FillOverTime, 0);

void FillOverTime::onEnable() {
  elapsed_ = 0;
  if (image) image->setFillAmount(0);
}

void FillOverTime::update() {
  elapsed_ += engine().time().deltaTime;
  // 1 second into a duration of 4 gives 0.25; a duration of 0 shows full at once.
  if (image) image->setFillAmount(duration > 0 ? static_cast<float>(elapsed_ / duration) : 1.0f);
}
