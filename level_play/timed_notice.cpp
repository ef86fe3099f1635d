#include "level_play/timed_notice.h"

#include "platform/core/game_object.h"

MS_REGISTER(TimedNotice, 0);

void TimedNotice::onEnable() { startSequence(HideLater()); }

// Real seconds: the notice goes even if the game is paused right after the reward.
engine::Sequence TimedNotice::HideLater() {
  co_await engine::waitReal(ShowSeconds);
  gameObject()->setActive(false);
}
