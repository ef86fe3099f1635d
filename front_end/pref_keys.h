#pragma once
#include <algorithm>
#include <climits>
#include <string>

#include "platform/prefs/prefs.h"

// The stored keys the gameplay reads and writes, and the builders of the two key
// families. Keys are read when used and written when they change; there is no save object.
namespace PrefKeys {

inline constexpr const char* FirstPlay = "FirstPlay";
inline constexpr const char* Level_Number = "Level_Number";
inline constexpr const char* Level_Completed = "Level_Completed";
inline constexpr const char* SceneNumber = "SceneNumber";
inline constexpr const char* Env = "Env";
inline constexpr const char* Cash = "Cash";
inline constexpr const char* Sound = "Sound";
// The vehicle screen's choice (also what the gameplay dresses and rides by), and
// the item store's own equip choice: two different keys, letter for letter.
inline constexpr const char* EquipedItem = "EquipedItem";
inline constexpr const char* EquipeItem = "EquipeItem";
inline constexpr const char* CurrentItem = "CurrentItem";
inline constexpr const char* Speed = "Speed";

// "levels_" + mode + "_" + level index: 1 when that level of that mode is unlocked.
inline std::string LevelUnlockKey(int mode, int levelIndex) {
  return "levels_" + std::to_string(mode) + "_" + std::to_string(levelIndex);
}

// "BuyItem_" + index: 1 when that vehicle (and the store item of the same index) is owned.
inline std::string BuyItemKey(int index) { return "BuyItem_" + std::to_string(index); }

// 0 -> 1, 1 -> 2, 2 -> 3, 3 -> 1 (through 4 within the call); above 4 stays as it is.
inline void CycleEnv() {
  int env = engine::Prefs::getInt(Env);
  if (env <= 3) engine::Prefs::setInt(Env, env + 1);
  if (engine::Prefs::getInt(Env) == 4) engine::Prefs::setInt(Env, 1);
}

// Read, add, write; the sum stops at the int limits instead of wrapping round.
inline void AddCash(long long amount) {
  const long long sum = engine::Prefs::getInt(Cash) + amount;
  engine::Prefs::setInt(Cash, static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
}

}  // namespace PrefKeys
