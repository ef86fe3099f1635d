/*
 * Counts checks within a run and shows the popup from the third one, until a visit to the store is
 * recorded in Prefs.
 */
#include "front_end/rate_us.h"

#include "front_end/first_run_prefs.h"
#include "front_end/web_pages.h"
#include "platform/core/engine.h"
#include "platform/prefs/prefs.h"

using engine::Prefs;

MS_REGISTER(RateUs, 0);

namespace {
struct RateUsRun {
  int RateUsCount = 0;
};
}  // namespace

int& RateUs::RateUsCount() { return engine::Engine::current().perRun<RateUsRun>().RateUsCount; }

void RateUs::CheckForRateUs() {
  instance = this;
  if (Prefs::getInt(FirstRunPrefs::RateUsDone) != 0) return;
  // Counts even without a popup. Checks 1 and 2 only count; after NotNow, check 4 shows the popup
  // again.
  if (++RateUsCount() >= 3 && RateUsPopup) RateUsPopup->setActive(true);
}

void RateUs::GoToStoreLink() {
  WebPages::OpenStorePage(engine());
  Prefs::setInt(FirstRunPrefs::RateUsDone, 1);
  if (RateUsPopup) RateUsPopup->setActive(false);
}

void RateUs::NotNow() {
  if (RateUsPopup) RateUsPopup->setActive(false);
}
