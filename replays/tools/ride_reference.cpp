// Turns a recorded ride into a reference ride for the repository: the same ride
// without its poses (their digest stays, so a replay is still checked bit for bit).
//   ride_reference IN.ride OUT.ride
#include <cstdio>
#include <string>

#include "replays/ride.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: ride_reference IN.ride OUT.ride\n");
    return 2;
  }
  Ride ride;
  std::string why;
  if (!loadRide(argv[1], ride, why)) {
    std::fprintf(stderr, "ride_reference: %s\n", why.c_str());
    return 2;
  }
  if (!ride.finished) {
    std::fprintf(stderr, "ride_reference: %s does not reach the finish\n", argv[1]);
    return 1;
  }
  ride.poseDigest = ride.posesDigest();
  ride.poses.clear();
  if (!saveRide(argv[2], ride, why)) {
    std::fprintf(stderr, "ride_reference: %s\n", why.c_str());
    return 2;
  }
  return 0;
}
