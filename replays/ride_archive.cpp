/*
 * Looks a ride up in memory first and on disk second, and saves it to both. A ride read from disk
 * enters memory only once it has parsed and carries the mode and level asked for, so later loads
 * skip the file. Without a store file the folder name is empty and memory alone serves.
 */
#include "replays/ride_archive.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

std::string RideArchive::directory() {
  const std::string& store = engine::Prefs::current()->path();
  if (store.empty()) return "";
  return (std::filesystem::path(store).parent_path() / "rides").string();
}

std::string RideArchive::fileName(int mode, int level, Kind kind) {
  return rideStem(mode, level) + (kind == Kind::Best ? "_best.ride" : "_last.ride");
}

std::shared_ptr<const Ride> RideArchive::load(int mode, int level, Kind kind) {
  const std::string name = fileName(mode, level, kind);
  if (auto it = memory_.find(name); it != memory_.end()) return it->second;
  const std::string dir = directory();
  if (dir.empty()) return nullptr;
  const std::string file = dir + "/" + name;
  // With an error code exists does not throw, and a failed query counts as no ride.
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  Ride ride;
  std::string why;
  if (!loadRide(file, ride, why) || ride.mode != mode || ride.level != level) {
    engine::Log::warning("ride " + file + " is not used: " + (why.empty() ? "another level's ride" : why));
    return nullptr;
  }
  auto kept = std::make_shared<const Ride>(std::move(ride));
  memory_[name] = kept;
  return kept;
}

bool RideArchive::save(const Ride& ride, std::initializer_list<Kind> kinds) {
  const std::string dir = directory();
  // Written to text once, before the loop, so the last and the best file get the same content.
  const std::string text = dir.empty() ? "" : writeRide(ride);
  const auto copy = std::make_shared<const Ride>(ride);
  bool kept = true;
  for (Kind kind : kinds) {
    const std::string name = fileName(ride.mode, ride.level, kind);
    memory_[name] = copy;
    if (kind == Kind::Last) latest_ = copy;
    if (dir.empty()) continue;
    std::string why;
    // One failed write does not stop the remaining kinds.
    if (!saveRideText(dir + "/" + name, text, why)) {
      engine::Log::error("the ride could not be kept: " + why);
      kept = false;
    }
  }
  return kept;
}
