#include "rider_track/auto_level_complete.h"

#include "level_play/game_manager.h"

MS_REGISTER(AutoLevelComplete, 0);

void AutoLevelComplete::onEnable() { startSequence(CompleteAfterDelay()); }

engine::Sequence AutoLevelComplete::CompleteAfterDelay() {
  co_await engine::wait(Delay);
  if (gameManager::instance) gameManager::instance->OnLevelComplete();
}
