/*
 * Sends each preference call to the store last given to use(), or to a built-in one, looking it up
 * anew every time; values do not move between stores on a switch.
 */
#include "platform/prefs/prefs.h"

#include <atomic>

namespace engine {
namespace {

// Atomic, so use() can swap the pointer while another thread looks it up; null selects the
// built-in store.
std::atomic<PrefStore*> chosen{nullptr};

PrefStore* builtIn() {
  // Never destroyed: objects torn down at exit may still read preferences.
  static PrefStore* const store = PrefStore::inMemory().release();
  return store;
}

}  // namespace

void Prefs::use(PrefStore* store) { chosen.store(store); }

PrefStore* Prefs::current() {
  PrefStore* store = chosen.load();
  return store ? store : builtIn();
}

int Prefs::getInt(const std::string& key, int def) { return current()->getInt(key, def); }
float Prefs::getFloat(const std::string& key, float def) { return current()->getFloat(key, def); }
bool Prefs::hasKey(const std::string& key) { return current()->hasKey(key); }
void Prefs::setInt(const std::string& key, int v) { current()->setInt(key, v); }
void Prefs::setFloat(const std::string& key, float v) { current()->setFloat(key, v); }
void Prefs::keepGoodCopy() { current()->keepGoodCopy(); }

}  // namespace engine
