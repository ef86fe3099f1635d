#!/bin/sh
# Kills a process that is saving progress at random moments and checks, after each
# kill, that the store opens cleanly and holds every write acknowledged before it.
#   scripts/kill_drill.sh PREFS_DRILL [TRIALS]     (TRIALS 1000 by default)
set -u
drill=${1:?usage: kill_drill.sh path/to/prefs_drill [trials]}
trials=${2:-1000}
work=$(mktemp -d "${TMPDIR:-/tmp}/kill-drill-XXXXXX")
trap 'rm -rf "$work"' EXIT

killed=0 acked_total=0 lost=0
t=1
while [ "$t" -le "$trials" ]; do
  dir="$work/store"
  rm -rf "$dir"
  mkdir -p "$dir"
  # A few runs on the same store, each killed somewhere between start-up and 0.3 s in.
  runs=$(( $(od -An -N1 -tu1 /dev/urandom) % 3 + 1 ))
  acked=0
  r=1
  while [ "$r" -le "$runs" ]; do
    "$drill" write "$dir" > "$work/acks" &
    pid=$!
    sleep "0.$(printf '%03d' $(( $(od -An -N2 -tu2 /dev/urandom) % 300 )))"
    if kill -KILL "$pid" 2>/dev/null; then killed=$((killed + 1)); fi
    wait "$pid" 2>/dev/null
    # The last whole line is the last acknowledged write.
    last=$(grep -E '^[0-9]+$' "$work/acks" | tail -n 1)
    [ -n "$last" ] && acked_total=$((acked_total + last - acked)) && acked=$last
    r=$((r + 1))
  done
  if ! "$drill" check "$dir" "$acked"; then
    lost=$((lost + 1))
    echo "kill drill: trial $t failed (acknowledged $acked)"
  fi
  t=$((t + 1))
done
echo "kill drill: $trials trials, $killed kills, $acked_total acknowledged writes, $lost trials lost or damaged data"
[ "$lost" -eq 0 ]
