/*
 * Shows an overlay while its stored key is 0, then a timed sequence stores 1 and hides it; later
 * starts only hide it.
 */
#include "front_end/hint_overlay.h"

#include "platform/prefs/prefs.h"

using engine::Prefs;

void HintOverlay::start() {
  const int seen = Prefs::getInt(key_);
  if (seen == 0) {
    if (Tutorial) Tutorial->setActive(true);
    startSequence(waitForEnd());
  } else if (seen == 1 && Tutorial) {
    Tutorial->setActive(false);
  }
}

engine::Sequence HintOverlay::waitForEnd() {
  co_await engine::wait(10);
  Prefs::setInt(key_, 1);
  if (Tutorial) Tutorial->setActive(false);
}
