#include "rider_track/check_triggers.h"

#include "level_play/game_manager.h"
#include "platform/core/game_object.h"

MS_REGISTER(CheckTriggers, 0);

void CheckTriggers::onTriggerEnter(const engine::Contact& contact) {
  gameManager* gm = gameManager::instance.get();
  if (!gm) return;
  if (contact.tag == "LevelComplete") {
    if (gm->LevelNumber >= 1) {
      gm->OnLevelComplete();
    } else if (contact.other) {
      contact.other->setActive(false);
    }
  }
  if (contact.tag == "LevelFail") gm->OnLevelFail();
}
