/*
 * Counts an offer down and fails the level once per showing, on timeout or through Decline, with
 * LevelFailed as the latch both paths share.
 */
#include "level_play/revive_timer.h"

#include <cmath>
#include <string>

#include "level_play/game_manager.h"
#include "platform/core/engine.h"

MS_REGISTER(ReviveTimer, 0);

// The dialog switches itself off after use, so enabling it again gives a fresh ten seconds.
void ReviveTimer::onEnable() {
  ReviveTime = 10;
  LevelFail = LevelFailed = false;
}

void ReviveTimer::Decline() {
  if (LevelFailed) return;
  LevelFail = LevelFailed = true;
  if (gameManager* gm = gameManager::instance.get()) gm->OnLevelFailUnscaled();
  gameObject()->setActive(false);
}

void ReviveTimer::fixedUpdate() {
  gameManager* gm = gameManager::instance.get();
  // Halves go to the even neighbour, so 0 is reached at 0.5 s left.
  auto rounded = [this] { return std::nearbyint(ReviveTime); };
  // While Revived is set the clock holds, so the offer cannot run out.
  if (rounded() >= 0 && !(gm && gm->Revived)) ReviveTime -= static_cast<float>(engine().time().fixedDeltaTime);
  if (rounded() == 0 && !LevelFail) LevelFail = true;
  if (ReviveTimeTxt) ReviveTimeTxt->text = std::to_string(static_cast<int>(rounded()));
  if (LevelFail && !LevelFailed) {
    if (gm) gm->OnLevelFailUnscaled();
    gameObject()->setActive(false);
    LevelFailed = true;
  }
}
