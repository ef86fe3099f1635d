#!/bin/sh
# The game's speed figures on this machine, in one go: headless start-up, the CPU
# of a minute of riding, peak memory, rendered start-up and frame rates under
# Xvfb on Mesa's software renderer; with --peers, two other games measured side
# by side on the same pinned threads, and the ratios.
#
#   bench/speed.sh [--peers | --peer NAME] [--runs N] [--cores LIST] [--display :N] [--game PATH]
#
#   --peers       also measure X-Moto and SuperTuxKart (make setup-peers installs them);
#                 their settings and caches live in build/speed-peers/
#   --peer NAME   only that one of them: xmoto or supertuxkart
#   --runs N      runs of each measurement; medians are printed (5)
#   --cores LIST  the cores everything is pinned to (2,3); LP_NUM_THREADS is their count
#   --display :N  the Xvfb display to start (:99)
#   --game PATH   the game binary (build/motostunt, from `make game`)
#
# Needs make setup-bench (Xvfb, GNU time). Runs of the different programs are
# interleaved, so a change in the machine's load falls on all of them alike.
set -e
cd "$(dirname "$0")/.."

RUNS=5
CORES=2,3
DISP=:99
GAME=build/motostunt
PEERS=0
LIST=""
while [ $# -gt 0 ]; do
  case "$1" in
    --peers) PEERS=1; LIST="xmoto supertuxkart" ;;
    --peer) PEERS=1; LIST="$LIST $2"; shift ;;
    --runs) RUNS=$2; shift ;;
    --cores) CORES=$2; shift ;;
    --display) DISP=$2; shift ;;
    --game) GAME=$2; shift ;;
    *) sed -n '2,18p' "$0" >&2; exit 2 ;;
  esac
  shift
done
[ -x "$GAME" ] || { echo "speed: no game at $GAME (make game)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "speed: GNU time is missing (make setup-bench)" >&2; exit 1; }
if [ "$PEERS" = 1 ]; then
  for peer in $LIST; do
    case "$peer" in xmoto | supertuxkart) ;; *) echo "speed: no peer \"$peer\" (xmoto, supertuxkart)" >&2; exit 2 ;; esac
    [ -x "/usr/games/$peer" ] || { echo "speed: $peer is missing (make setup-peers)" >&2; exit 1; }
  done
  # Their own home, so neither reads nor changes the player's settings; kept between
  # runs, as the kart racer prepares its textures on its first start.
  PEER_HOME="$(pwd)/build/speed-peers"
  mkdir -p "$PEER_HOME/.local/share/xmoto/Replays"
  cp bench/speed/xmoto_max_power.rpl "$PEER_HOME/.local/share/xmoto/Replays/"
fi
THREADS=$(echo "$CORES" | tr ',' '\n' | wc -l)
TMP=$(mktemp -d)
XVFB=""
cleanup() {
  [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT INT TERM

# Runs a command pinned, under GNU time; appends "wall user+sys maxrss_kb" to file $1.
# A run that fails ends the benchmark, unless it is a peer's (try), which reports it.
try() {
  out=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$TMP/time" env LP_NUM_THREADS="$THREADS" taskset -c "$CORES" "$@" \
    >"$TMP/log" 2>&1 || { echo "speed: failed: $*" >&2; tail -n 5 "$TMP/log" >&2; return 1; }
  awk '{ printf "%s %.4f %s\n", $1, $2 + $3, $4 }' "$TMP/time" >>"$out"
}
measure() { try "$@" || exit 1; }

# Median of column $2 of file $1; n/a when it has no rows (a peer that failed).
median() {
  awk -v c="$2" '{ print $c }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print NR ? v[int((NR + 1) / 2)] : "n/a" }'
}
largest() { awk -v c="$2" '$c > m { m = $c } END { print m }' "$1"; }


echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); pinned to cores $CORES, LP_NUM_THREADS=$THREADS"

# ---------------------------------------------------------------- headless
i=0
while [ $i -lt "$RUNS" ]; do
  measure "$TMP/h_start" "$GAME" --data-dir "$TMP/data" --qa bench/speed/start.qa
  measure "$TMP/h_race" "$GAME" --data-dir "$TMP/data" --qa bench/speed/race.qa
  measure "$TMP/h_minute" "$GAME" --data-dir "$TMP/data" --qa bench/speed/minute.qa
  i=$((i + 1))
done
measure "$TMP/h_long" "$GAME" --data-dir "$TMP/data" --qa bench/speed/long.qa
h_start=$(awk '{ print $1 * 1000 }' "$TMP/h_start" >"$TMP/h_start_ms"; median "$TMP/h_start_ms" 1)
h_ride=$(awk -v r="$(median "$TMP/h_race" 2)" -v m="$(median "$TMP/h_minute" 2)" 'BEGIN { printf "%.1f", (m - r) * 1000 }')
h_rss=$(largest "$TMP/h_minute" 3)
h_long_rss=$(largest "$TMP/h_long" 3)
echo "headless: first gameplay frame $h_start ms (median wall, process start to exit after it)"
echo "headless: a minute of riding level 1: $h_ride ms of CPU ($(awk -v c="$h_ride" 'BEGIN { printf "%.0f", 60000 / c }')x real time)"
echo "headless: peak RSS $((h_rss / 1024)) MB a minute, $((h_long_rss / 1024)) MB ten minutes"

# ---------------------------------------------------------------- rendered
command -v Xvfb >/dev/null || { echo "speed: Xvfb is missing (make setup-bench)" >&2; exit 1; }
Xvfb "$DISP" -screen 0 1920x1080x24 -nolisten tcp >"$TMP/xvfb.log" 2>&1 &
XVFB=$!
sleep 1
export DISPLAY="$DISP"
FRAMES=278  # bench/speed/frames.qa draws 279, start.qa the first of them

xmoto_fps() {
  # A recorded ride of one of its own levels, drawn as often as it can.
  try "$TMP/peer" env HOME="$PEER_HOME" /usr/games/xmoto --timedemo --benchmark --resolution "$1" --windowed \
    --nosound --nowww --replay xmoto_max_power || return 0
  grep -Eo '[0-9.]+ fps' "$TMP/log" | tail -n 1 | cut -d' ' -f1
}
# Its lowest preset: the simple pipeline, no effects, shadows or particles, standard textures
# left uncompressed (compressing them to its cache took more than 15 minutes of two cores).
STK_LOW="--disable-dynamic-lights --disable-glow --disable-bloom --disable-light-shaft --disable-ibl --shadows=0
  --disable-particles --disable-animated-characters --anisotropic=0 --disable-hd-textures --disable-texture-compression"
stk_fps() {
  # Four karts on a full track, 20 s of race.
  try "$TMP/peer" env HOME="$PEER_HOME" timeout 300 /usr/games/supertuxkart --no-start-screen --race-now --numkarts=4 \
    --track=lighthouse --profile-time=20 --windowed --screensize="$1" $STK_LOW || return 0
  grep -Eio 'fps[^0-9]*[0-9.]+' "$TMP/log" | tail -n 1 | grep -Eo '[0-9.]+$'
}

for size in 800x600 1280x720; do
  : >"$TMP/r_frames_$size"
  : >"$TMP/r_start_$size"
  : >"$TMP/xmoto_$size"
  : >"$TMP/stk_$size"
  i=0
  while [ $i -lt "$RUNS" ]; do
    measure "$TMP/r_start_$size" "$GAME" --data-dir "$TMP/data" --render --size "$size" --qa bench/speed/start.qa
    measure "$TMP/r_frames_$size" "$GAME" --data-dir "$TMP/data" --render --size "$size" --qa bench/speed/frames.qa
    if [ "$PEERS" = 1 ]; then
      case " $LIST " in *" xmoto "*) xmoto_fps "$size" >>"$TMP/xmoto_$size" ;; esac
      case " $LIST " in *" supertuxkart "*) stk_fps "$size" >>"$TMP/stk_$size" ;; esac
    fi
    i=$((i + 1))
  done
  start=$(median "$TMP/r_start_$size" 1)
  frames=$(median "$TMP/r_frames_$size" 1)
  fps=$(awk -v s="$start" -v f="$frames" -v n="$FRAMES" 'BEGIN { printf "%.1f", n / (f - s) }')
  eval "fps_$(echo $size | tr x _)=$fps"
  echo "rendered $size: first gameplay frame $(awk -v s="$start" 'BEGIN { print s * 1000 }') ms, riding level 1 $fps fps, peak RSS $(($(largest "$TMP/r_frames_$size" 3) / 1024)) MB"
  if [ "$PEERS" = 1 ]; then
    eval "xmoto_$(echo $size | tr x _)=$(median "$TMP/xmoto_$size" 1)"
    eval "stk_$(echo $size | tr x _)=$(median "$TMP/stk_$size" 1)"
    echo "peers $size: X-Moto $(median "$TMP/xmoto_$size" 1) fps, SuperTuxKart $(median "$TMP/stk_$size" 1) fps"
  fi
done

if [ "$PEERS" = 1 ]; then
  awk -v g="$fps_1280_720" -v x="$xmoto_800_600" -v s="$stk_1280_720" 'BEGIN {
    if (x + 0 > 0) printf "ratio: motostunt 1280x720 / X-Moto 800x600 = %.2f (goal >= 1.0)\n", g / x
    else print "ratio: motostunt 1280x720 / X-Moto 800x600: n/a"
    if (s + 0 > 0) printf "ratio: motostunt 1280x720 / SuperTuxKart 1280x720 = %.2f (goal >= 2.0)\n", g / s
    else print "ratio: motostunt 1280x720 / SuperTuxKart 1280x720: n/a" }'
fi
