#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Messages to the player from the engine itself: that progress cannot be saved,
// that a damaged save was recovered, that a screen would not open. Shown over the
// game one after another, each for kShownSeconds of real time or until dismissed,
// and logged as "notice: TEXT" when posted. One board for the process, as the
// store it mostly speaks for.
class Notices {
 public:
  static constexpr double kShownSeconds = 8;

  static void post(const std::string& text);
  // The notice on screen now; its time starts the first time it is asked for.
  static std::optional<std::string> showing();
  static void dismiss();
  // Every notice posted since the last clear(), shown or not.
  static std::vector<std::string> posted();
  static void clear();
};

}  // namespace engine
