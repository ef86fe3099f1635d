/*
 * Stores the first-run switches once, guarded by FirstTime.
 */
#include "front_end/settings_prefs.h"

#include "platform/prefs/prefs.h"

namespace SettingsPrefs {

void WriteFirstRunDefaults() {
  using engine::Prefs;
  if (Prefs::getInt(FirstTime) != 0) return;
  Prefs::setInt(Music, 1);
  Prefs::setInt(Sound, 1);
  Prefs::setInt(Vibration, 1);
  // Written last, so later calls leave the player's choices alone.
  Prefs::setInt(FirstTime, 1);
}

}  // namespace SettingsPrefs
