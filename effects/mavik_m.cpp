/*
 * Starts one endlessly looping punch tween, sized from the scale at start.
 */
#include "effects/mavik_m.h"

#include "platform/core/game_object.h"
#include "platform/tween/tween.h"

MS_REGISTER(Mavik_M, 0);

void Mavik_M::start() {
  engine::Tween::punchScale(gameObject(), transform().localScale() * 0.25f, 2, 2, 0.75f).setLoops(-1);
}
