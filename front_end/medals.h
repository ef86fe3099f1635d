#pragma once
#include <string>


// A level's par time and the medals measured against it. An untimed level's par is
// its track ridden at a brisk pace. Time Trial timers are par x 1.5 but never under
// 45 s, so a timed level's par is its timer / 1.5 or the brisk pace, the shorter.
// Gold is par or better, silver within 1.2 x par, bronze within 1.5 x par.
namespace Medals {

enum Medal { None = 0, Bronze = 1, Silver = 2, Gold = 3 };

inline constexpr float kParSpeed = 14;  // metres a second on an untimed level
inline constexpr double kSilver = 1.2;
inline constexpr double kBronze = 1.5;

// From a level's timer (0: none) and its track's length in metres.
double ParTime(float timerSeconds, float trackLength);
Medal For(double seconds, double par);
const char* Name(Medal medal);  // "GOLD", "SILVER", "BRONZE", ""

// Stored keys, beside the game's own: "BestTime_<mode>_<level>" (seconds, a float)
// and "Medal_<mode>_<level>" (the best medal won, 0 to 3), level from 1.
std::string BestTimeKey(int mode, int level);
std::string MedalKey(int mode, int level);

// "0:12.34"
std::string Clock(double seconds);

}  // namespace Medals
