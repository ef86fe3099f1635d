#pragma once
#include <cstddef>
#include <string>

#include "front_end/pref_keys.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

// The bike chosen on the vehicle screen, as an index into a gameplay table of
// `size` entries; -1 (with a warning naming `who`) when the stored index has no
// entry, so a stale or foreign value leaves the scene's own look and handling.
inline int equippedBike(size_t size, const char* who) {
  const int k = engine::Prefs::getInt(PrefKeys::EquipedItem);
  if (k >= 0 && static_cast<size_t>(k) < size) return k;
  engine::Log::warning(std::string(who) + ": no entry for EquipedItem " + std::to_string(k));
  return -1;
}
