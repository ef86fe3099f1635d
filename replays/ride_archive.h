#pragma once
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "replays/ride.h"

// Where a player's rides are kept: the best and the last ride of every level, in
// "rides/" beside the preference store's file, and in memory for the run (all a
// store without a file gets). One per run: `engine.perRun<RideArchive>()`.
class RideArchive {
 public:
  enum class Kind { Best, Last };

  // Shared, not copied: the recorder and its ghost hold it too. Null when there is none.
  std::shared_ptr<const Ride> load(int mode, int level, Kind kind);
  // False (logged) when the file could not be written; the run still has it.
  bool save(const Ride& ride, std::initializer_list<Kind> kinds);

  // The ride kept last in this run, of any level; null before the first.
  const Ride* latest() const { return latest_.get(); }

  // The folder of the ride files, "" when the store has no file.
  static std::string directory();
  static std::string fileName(int mode, int level, Kind kind);

 private:
  // One copy of a ride however many names it is kept under.
  std::map<std::string, std::shared_ptr<const Ride>> memory_;
  std::shared_ptr<const Ride> latest_;
};
