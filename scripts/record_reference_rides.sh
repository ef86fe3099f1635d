#!/bin/sh
# Records the reference ride of every level into tests/rides/: the ride script of a
# level where it has one, the steady rider's ride elsewhere, each kept without its
# poses (their digest stays). Run it after a deliberate change to riding, physics
# or a level, then look at what changed:
#   scripts/record_reference_rides.sh [BUILD_DIR]      (default: build-debug)
set -e
cd "$(dirname "$0")/.."
build=${1:-build-debug}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/raw"
MS_RIDES_OUT="$tmp/raw" "$build/tests/level_rides_test" >/dev/null
# The ride scripts of the stunt levels replace the steady rider's rides of those levels.
for script in tests/qa/ride_m*_l*.qa; do
  name=$(basename "$script" .qa)
  "$build/motostunt" --qa "$script" --data-dir "$tmp/$name" >/dev/null
  for ride in "$tmp/$name"/rides/*_last.ride; do
    cp "$ride" "$tmp/raw/$(basename "$ride" _last.ride).ride"
  done
done
rm -f tests/rides/*.ride
for ride in "$tmp"/raw/*.ride; do
  "$build/replays/ride_reference" "$ride" "tests/rides/$(basename "$ride")"
done
echo "record_reference_rides: $(ls tests/rides/*.ride | wc -l) rides in tests/rides/"
