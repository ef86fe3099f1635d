/*
 * Sets the scale to zero first, then starts the tween that grows it.
 */
#include "effects/scale_on_enable.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

MS_REGISTER(ScaleOnEnable, 0);

void ScaleOnEnable::start() {
  transform().setLocalScale({0, 0, 0});
  engine::Tween::scale(gameObject(), engine::Vec3{1, 1, 1}, 3).setEase(engine::Ease::InOutFlash);
}
