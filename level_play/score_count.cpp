/*
 * Raises a shown number towards MaxScore by CountSpeed a second and writes it to the label on the
 * same object.
 */
#include "level_play/score_count.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"

MS_REGISTER(ScoreCount, 0);

void ScoreCount::start() { ScoreTxt = gameObject()->getComponent<engine::Text>(); }

void ScoreCount::update() {
  // Raising MaxScore later, say from 100 to 200, makes the count resume from 100.
  if (CurScoretoInt >= MaxScore) {
    CurScore = static_cast<float>(MaxScore);
    return;
  }
  CurScore = std::min(CurScore + static_cast<float>(engine().time().deltaTime) * CountSpeed, static_cast<float>(MaxScore));
  // Halves go to the even neighbour.
  CurScoretoInt = static_cast<int>(std::nearbyint(CurScore));
  if (ScoreTxt) ScoreTxt->text = std::to_string(CurScoretoInt);
}
