/*
 * Turns a level's timer or track length into a par time, grades a finishing time against that par,
 * and builds the storage keys and clock text that go with the result. The functions keep no state.
 */
#include "front_end/medals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Medals {

// With a 45 s timer, 45 / 1.5 gives 30 s; a 700 m track gives 700 / 14 = 50 s, so par is 30. A 280
// m track gives 20 s, and that wins.
double ParTime(float timerSeconds, float trackLength) {
  const double brisk = trackLength / kParSpeed;
  // The shortest timers are held up to a floor, so there the brisk pace is the par.
  if (timerSeconds > 0) return std::min(timerSeconds / kBronze, brisk);
  return brisk;
}

// The limits are inclusive and tested from best to worst: with par 30, gold runs to 30 s, silver
// to 36 and bronze to 45. The negated tests also turn away NaN, which fails every comparison.
Medal For(double seconds, double par) {
  if (!(seconds > 0) || !(par > 0)) return None;
  if (seconds <= par) return Gold;
  if (seconds <= par * kSilver) return Silver;
  if (seconds <= par * kBronze) return Bronze;
  return None;
}

const char* Name(Medal medal) {
  switch (medal) {
    case Gold: return "GOLD";
    case Silver: return "SILVER";
    case Bronze: return "BRONZE";
    default: return "";
  }
}

std::string BestTimeKey(int mode, int level) { return "BestTime_" + std::to_string(mode) + "_" + std::to_string(level); }
std::string MedalKey(int mode, int level) { return "Medal_" + std::to_string(mode) + "_" + std::to_string(level); }

// Rounds to whole hundredths before splitting, so carries come out right: 59.996 becomes 6000 and
// prints as 1:00.00. Negative times and NaN print as zero.
std::string Clock(double seconds) {
  if (!(seconds >= 0)) seconds = 0;
  const long hundredths = std::lround(seconds * 100);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
  return buf;
}

}  // namespace Medals
