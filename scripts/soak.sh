#!/bin/sh
# Runs the soak (tests/soak/soak.cpp): RIDES rides in one process, the resident memory
# reported as it goes, and fails when it grew by more than 1 MB after the warm-up.
#   scripts/soak.sh path/to/soak [RIDES]     (RIDES 3000 by default)
set -u
soak=${1:?usage: soak.sh path/to/soak [rides]}
rides=${2:-3000}
warmup=$(( rides / 10 > 0 ? rides / 10 : 1 ))
"$soak" "$rides" "$warmup" 1024
