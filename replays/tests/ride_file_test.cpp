/*
 * Checks that a ride survives being written as text and read back, that unsound text is refused
 * with a fitting reason, and that rides can be saved to and loaded from disk. The tests share one
 * filled-in ride from Sample, and ExpectSame compares two rides field by field. The disk test
 * clears its temporary folder before and after its work.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "replays/ride.h"

namespace {

// Frames and steps are separate counts: four frames here, but five control samples and five poses.
Ride Sample() {
  Ride r;
  r.mode = 1;
  r.level = 7;
  r.bike = 3;
  r.env = 2;
  // The values with the top bit set would catch a reader that takes these for signed 64-bit
  // numbers.
  r.random = {1, 0xffffffffffffffffull, 42, 0x8000000000000000ull};
  r.physicsAccumulator = 1.0 / 60 - 1e-17;  // a value only exact text brings back
  r.prefs = {{"Cash", false, 1500, 0}, {"Speed", true, 0, 0.1f}};
  r.frames = {{1.0 / 60, 1}, {1.0 / 60, 1}, {1.0 / 60, 0}, {0.0171, 0.25}};
  r.controls = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, -0.3f}, {0.5f, 1, 1}};
  r.resets = {2};
  r.finished = true;
  r.raceStart = 1;
  r.finish = 5;
  r.hearts = 2;
  r.coins = 9;
  r.splits = {2, 4};
  for (int i = 0; i < 5; ++i) r.poses.push_back({0.1f * i, 12.5f, -3e-9f, 0, 0.70710677f, 0, 0.70710677f});
  return r;
}

// Floats are compared for equality, without a tolerance, so any rounding on the way through the
// text fails.
void ExpectSame(const Ride& a, const Ride& b) {
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.level, b.level);
  EXPECT_EQ(a.bike, b.bike);
  EXPECT_EQ(a.env, b.env);
  EXPECT_EQ(a.random, b.random);
  EXPECT_EQ(a.physicsAccumulator, b.physicsAccumulator);
  // Asserted, because the loop indexes both lists by the size of the first.
  ASSERT_EQ(a.prefs.size(), b.prefs.size());
  for (size_t i = 0; i < a.prefs.size(); ++i) {
    EXPECT_EQ(a.prefs[i].key, b.prefs[i].key);
    EXPECT_EQ(a.prefs[i].isFloat, b.prefs[i].isFloat);
    EXPECT_EQ(a.prefs[i].i, b.prefs[i].i);
    EXPECT_EQ(a.prefs[i].f, b.prefs[i].f);
  }
  EXPECT_EQ(a.frames, b.frames);
  EXPECT_EQ(a.controls, b.controls);
  EXPECT_EQ(a.resets, b.resets);
  EXPECT_EQ(a.finished, b.finished);
  EXPECT_EQ(a.raceStart, b.raceStart);
  EXPECT_EQ(a.finish, b.finish);
  EXPECT_EQ(a.hearts, b.hearts);
  EXPECT_EQ(a.coins, b.coins);
  EXPECT_EQ(a.splits, b.splits);
  EXPECT_EQ(a.poses, b.poses);
}

TEST(RideFile, ComesBackExactlyWithAndWithoutItsPoses) {
  const Ride ride = Sample();
  Ride back;
  std::string why;
  ASSERT_TRUE(readRide(writeRide(ride), back, why)) << why;
  ExpectSame(ride, back);
  // From raceStart 1 to finish 5 is 4 steps, and split 1, at step 4, comes 3 steps after the
  // start. Sample leaves the step length at its default.
  EXPECT_DOUBLE_EQ(back.time(), 4 * 0.02);
  EXPECT_DOUBLE_EQ(back.splitTime(1), 3 * 0.02);

  // Without its poses a ride keeps their digest, so a replay is still checked whole.
  Ride stripped = ride;
  // Taken from the full ride, since the poses are cleared next.
  stripped.poseDigest = ride.posesDigest();
  stripped.poses.clear();
  ASSERT_TRUE(readRide(writeRide(stripped), back, why)) << why;
  EXPECT_TRUE(back.poses.empty());
  EXPECT_EQ(back.posesDigest(), ride.posesDigest());
  Ride moved = ride;
  // A millionth on one coordinate must already change the digest; at about 0.3 a float still
  // resolves it.
  moved.poses[3].x += 1e-6f;
  EXPECT_NE(moved.posesDigest(), ride.posesDigest());
}

TEST(RideFile, RefusesWhatIsNotAGoodRideOfThisVersion) {
  const std::string good = writeRide(Sample());
  std::string flipped = good;
  // One bit changes and the rest stays, so the checksum no longer fits.
  flipped[good.find("controls") + 20] ^= 1;
  std::string otherVersion = good;
  // The checksum covers this first line too, so it no longer fits either; the reason expected
  // below shows that the version is judged first.
  otherVersion.replace(0, good.find('\n'), "motostunt-ride 2");
  // Well formed and checked, but claiming more frames than any ride could have.
  std::string huge = good.substr(0, good.rfind("check "));
  const size_t at = huge.find("frames ");
  huge.replace(at, huge.find('\n', at) - at, "frames 900000000000 1");
  // The checksum is worked out over the altered text, so the refusal has to come from the count
  // itself.
  huge = huge + "check " + [&] {
    // Room for 16 hex digits and the closing zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(rideChecksum(huge)));
    return std::string(buf);
  }() + "\n";
  struct Case {
    const char* name;
    std::string text;
    const char* why;
  } cases[] = {
      {"empty", "", "not a ride recording"},
      {"foreign", "{\"objects\": []}\n", "not a ride recording"},
      {"another version", otherVersion, "format version 2; this game reads version 1"},
      {"truncated", good.substr(0, good.size() / 2), "damaged"},
      {"a flipped bit", flipped, "damaged"},
      {"no check line", good.substr(0, good.rfind("check ")), "damaged"},
      {"an impossible count", huge, "frames"},
  };
  for (const Case& c : cases) {
    Ride out;
    std::string why;
    EXPECT_FALSE(readRide(c.text, out, why)) << c.name;
    // The reason only has to contain the expected fragment.
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
  }
}

TEST(RideFile, IsReplacedWholeOnDisk) {
  const auto dir = std::filesystem::temp_directory_path() / "ride_file_test";
  std::filesystem::remove_all(dir);
  // The folder was just removed, so saving has to create both levels of it.
  const std::string file = (dir / "rides" / "m1_l07_best.ride").string();
  std::string why;
  ASSERT_TRUE(saveRide(file, Sample(), why)) << why;
  Ride back;
  ASSERT_TRUE(loadRide(file, back, why)) << why;
  ExpectSame(Sample(), back);
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));

  // Starts like a ride but breaks off without a check line; the reason must then name the file.
  std::ofstream(file, std::ios::trunc) << "motostunt-ride 1\nmode 0\n";
  EXPECT_FALSE(loadRide(file, back, why));
  EXPECT_NE(why.find(file), std::string::npos) << why;
  EXPECT_FALSE(loadRide((dir / "none.ride").string(), back, why));
  EXPECT_FALSE(loadRide(dir.string(), back, why)) << "a directory is no ride";
  std::filesystem::remove_all(dir);
}

}  // namespace
