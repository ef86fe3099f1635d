#pragma once
#include <string>

#include "platform/prefs/pref_store.h"

namespace engine {

// What game code calls to read and save preferences. Until the runner hands it the
// opened store, a built-in in-memory store answers, so early calls never crash.
class Prefs {
 public:
  // Not owned: the store must outlive its use here. nullptr goes back to the built-in store.
  static void use(PrefStore* store);
  static PrefStore* current();  // never null

  static int getInt(const std::string& key, int def = 0);
  static float getFloat(const std::string& key, float def = 0);
  static bool hasKey(const std::string& key);
  static void setInt(const std::string& key, int v);
  static void setFloat(const std::string& key, float v);
  // A milestone of progress (a level completed): the store refreshes its last-good copy.
  static void keepGoodCopy();
};

}  // namespace engine
