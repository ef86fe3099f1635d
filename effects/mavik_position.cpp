/*
 * Starts an endless scale tween on request and kills it on request, both operations being
 * registered by name.
 */
#include "effects/mavik_position.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

MS_REGISTER(Mavik_Position, 0);

void Mavik_Position::StartTweening() {
  engine::Tween::scale(gameObject(), engine::Vec3{1.25f, 1, 1}, 1).setEase(engine::Ease::InElastic).setLoops(-1);
}

void Mavik_Position::StopTweening() { engine::Tween::kill(gameObject()); }
