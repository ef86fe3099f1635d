/*
 * Carries a stored number into a toggle at start and back again on Store; without a toggle both do
 * nothing.
 */
#include "front_end/stored_toggle.h"

#include "platform/core/game_object.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/toggle.h"

MS_REGISTER(StoredToggle, 0);

void StoredToggle::start() {
  // Setting it without notification keeps this from calling Store through onValueChanged.
  if (auto* toggle = gameObject()->getComponent<engine::Toggle>())
    toggle->setIsOnWithoutNotify(engine::Prefs::getInt(Key, Default) != 0);
}

void StoredToggle::Store() {
  if (const auto* toggle = gameObject()->getComponent<engine::Toggle>()) engine::Prefs::setInt(Key, toggle->isOn ? 1 : 0);
}
