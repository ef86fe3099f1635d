/*
 * Turns contacts with tagged triggers into calls on the current LevelFlow, and ignores every
 * contact while there is none.
 */
#include "rider_track/check_triggers.h"

#include "platform/core/game_object.h"
#include "rider_track/level_flow.h"

MS_REGISTER(CheckTriggers, 0);

void CheckTriggers::onTriggerEnter(const engine::Contact& contact) {
  LevelFlow* gm = LevelFlow::current.get();
  if (!gm) return;
  if (contact.tag == "LevelComplete") {
    // Below 1, the trigger is hidden and the level goes on.
    if (gm->PlayedLevel() >= 1) {
      gm->OnLevelComplete();
    } else if (contact.other) {
      contact.other->setActive(false);
    }
  }
  if (contact.tag == "LevelFail") gm->OnLevelFail();
}
