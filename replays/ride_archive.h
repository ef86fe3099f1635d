#pragma once
#include <initializer_list>
#include <map>
#include <optional>
#include <string>

#include "replays/ride.h"

// Where a player's rides are kept: the best and the last ride of every level, in
// "rides/" beside the preference store's file, and in memory for the run (all a
// store without a file gets). One per run: `engine.perRun<RideArchive>()`.
class RideArchive {
 public:
  enum class Kind { Best, Last };

  std::optional<Ride> load(int mode, int level, Kind kind);
  // False (logged) when the file could not be written; the run still has it.
  bool save(const Ride& ride, std::initializer_list<Kind> kinds);

  // The ride kept last in this run, of any level.
  const std::optional<Ride>& latest() const { return latest_; }

  // The folder of the ride files, "" when the store has no file.
  static std::string directory();
  static std::string fileName(int mode, int level, Kind kind);

 private:
  std::map<std::string, Ride> memory_;
  std::optional<Ride> latest_;
};
