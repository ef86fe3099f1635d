#pragma once

// The stored switches of the settings panel, and the first-run defaults that the
// sound service and the main menu both write.
namespace SettingsPrefs {

inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* G_Sound = "G_Sound";
inline constexpr const char* G_Music = "G_Music";

// Switches everything on once, on a fresh install; both writers store the same
// values, so whichever runs first wins.
void WriteFirstRunDefaults();

}  // namespace SettingsPrefs
