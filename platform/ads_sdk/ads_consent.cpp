/*
 * Raises onInitialize at once when an answer is already stored, and otherwise shows the panel and
 * raises it after the player's choice.
 */
#include "platform/ads_sdk/ads_consent.h"

#include "platform/core/game_object.h"
#include "platform/prefs/prefs.h"

namespace engine::ads {

MS_REGISTER(AdsConsent, 0);

void AdsConsent::start() {
  // Only the key's presence counts, so a stored 0 also skips the panel.
  if (Prefs::hasKey("ConsentSet")) {
    if (panel) panel->setActive(false);
    onInitialize.invoke();
    return;
  }
  if (panel) panel->setActive(true);
}

void AdsConsent::Accept() { decide(1); }
void AdsConsent::Decline() { decide(0); }

void AdsConsent::decide(int answer) {
  Prefs::setInt("ConsentSet", answer);
  if (panel) panel->setActive(false);
  onInitialize.invoke();
}

}  // namespace engine::ads
