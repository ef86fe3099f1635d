#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/pref_store.h"

// One recorded ride of a level: what its simulation started from and what the
// rider did, frame by frame and physics step by physics step. The simulation is
// deterministic, so playing the controls back from the same start gives the very
// same ride; the outcome and the poses are kept to check that and for the ghost.
// The file format is described in docs/replays.md.
struct Ride {
  static constexpr int kVersion = 1;

  int mode = 0;
  int level = 1;  // from 1, as "Level_Number"
  int bike = 0;
  int env = 0;
  double fixedStep = 0.02;
  engine::Random::State random{};  // the random numbers when the level loaded
  double physicsAccumulator = 0;   // the physics clock's phase then
  std::vector<engine::PrefStore::Entry> prefs;  // every stored key then

  struct Frame {
    double realDt = 0;
    double timeScale = 1;
    bool operator==(const Frame&) const = default;
  };
  std::vector<Frame> frames;                     // from the first frame after the load
  std::vector<engine::ControlSample> controls;   // from the first physics step after the load
  std::vector<int64_t> resets;                   // frames at whose start the reset button was pressed

  bool finished = false;
  int64_t raceStart = -1;  // physics steps from the load to the countdown's end
  int64_t finish = -1;     // ... and to the finish
  int hearts = 0;
  int coins = 0;
  std::vector<int64_t> splits;  // physics steps from the load at each checkpoint passed

  struct Pose {
    float x = 0, y = 0, z = 0;
    float qx = 0, qy = 0, qz = 0, qw = 1;
    bool operator==(const Pose&) const = default;
  };
  std::vector<Pose> poses;  // the bike at every physics step (may be left out)
  uint64_t poseDigest = 0;  // of every pose, kept when the poses are left out

  // The digest of the poses: worked out from them, or the kept one when they were left out.
  uint64_t posesDigest() const;

  // Seconds from the countdown's end to the finish; 0 for an unfinished ride.
  double time() const;
  // A split as seconds of riding.
  double splitTime(size_t i) const;
};

// The text of a ride file.
std::string writeRide(const Ride& ride);
// False with a reason for another format version, a damaged or a foreign file.
bool readRide(const std::string& text, Ride& out, std::string& why);

// Written whole to a temporary file and renamed over `file`, so a crash never
// leaves half a ride.
bool saveRide(const std::string& file, const Ride& ride, std::string& why);
// The same for a ride already written out, to keep one ride under several names.
bool saveRideText(const std::string& file, const std::string& text, std::string& why);
bool loadRide(const std::string& file, Ride& out, std::string& why);

// The check written on a ride file's last line, over every byte before it.
uint64_t rideChecksum(std::string_view text);

// "m0_l01": the stem of a level's ride files.
std::string rideStem(int mode, int level);
