/*
 * Reads the saved cash on enable only, so later changes wait for the next enable.
 */
#include "front_end/cash_balance.h"

#include <string>

#include "front_end/pref_keys.h"
#include "platform/prefs/prefs.h"

MS_REGISTER(CashBalance, 0);

void CashBalance::onEnable() {
  if (label) label->text = std::to_string(engine::Prefs::getInt(PrefKeys::Cash));
}
