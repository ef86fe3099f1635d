#pragma once

// The keys of the first-run help and the menu's one-time panels: each holds 0
// until its screen has done its job, then 1.
namespace FirstRunPrefs {

inline constexpr const char* Privacy = "Privacy";
inline constexpr const char* Consent = "Consent";
inline constexpr const char* RateUsDone = "RateUsDone";
inline constexpr const char* Demo = "Demo";
inline constexpr const char* CarTutorial = "CarTutorial";
inline constexpr const char* RoboTutorial = "RoboTutorial";

}  // namespace FirstRunPrefs
