#!/bin/sh
# Installs the Debian 12 packages the project needs, one line per step; the package
# manager's own output goes to a log whose end is printed when a step fails.
#
#   scripts/setup.sh            what `make play` and `make test` need
#   scripts/setup.sh fuzz       and clang with its fuzzer runtime (`make fuzz`)
#   scripts/setup.sh bench      and Xvfb, for benchmarks in a virtual window
#   scripts/setup.sh peers      and two other games bench/speed.sh measures beside ours
#   scripts/setup.sh newcomer   and debootstrap (scripts/newcomer.sh)
set -e
cd "$(dirname "$0")/.."

PKGS="cmake ninja-build g++ pkg-config \
libgtest-dev libgmock-dev libbenchmark-dev \
libsqlite3-dev nlohmann-json3-dev libbullet-dev librecast-dev \
libsdl2-dev libgl-dev libegl1 libegl-mesa0 libgl1-mesa-dri libstb-dev fonts-dejavu-core"
for extra in "$@"; do
  case "$extra" in
    fuzz) PKGS="$PKGS clang libclang-rt-14-dev" ;;
    bench) PKGS="$PKGS xvfb xauth time" ;;
    peers) PKGS="$PKGS xmoto supertuxkart" ;;
    newcomer) PKGS="$PKGS debootstrap" ;;
    *) echo "setup: unknown extra \"$extra\" (fuzz, bench, peers, newcomer)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
count=$(echo $missing | wc -w)

if [ "$(id -u)" != 0 ]; then
  echo "setup: $count Debian packages are missing:$missing" >&2
  echo "setup: as root, run once:  make setup   (or: apt-get update && apt-get install -y$missing)" >&2
  exit 1
fi

mkdir -p build
LOG="$(pwd)/build/setup.log"
: > "$LOG"
export DEBIAN_FRONTEND=noninteractive

fail() {
  echo "setup: $1 failed; the end of $LOG:" >&2
  tail -n 25 "$LOG" >&2
  exit 1
}

# Package lists that are missing, a week old, or that do not know a package are fetched anew.
lists_stale() {
  [ -z "$(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mtime -7 2>/dev/null | head -n 1)" ] && return 0
  for p in $missing; do
    apt-cache policy "$p" 2>/dev/null | grep -q 'Candidate: [0-9]' || return 0
  done
  return 1
}
if lists_stale; then
  echo "setup: updating the package lists (log: build/setup.log)"
  apt-get update >>"$LOG" 2>&1 || fail "apt-get update"
fi

# apt-get says what it would fetch and unpack before it is told no.
sizes=$(apt-get install --assume-no $missing 2>/dev/null | sed -n 's/^Need to get \([^ ]* [^ ]*\).*/\1 to download/p; s/^After this operation, \([^ ]* [^ ]*\) of additional disk space.*/\1 on disk/p' | paste -sd, - | sed 's/,/, /')
echo "setup: installing $count packages${sizes:+ ($sizes)}:$missing"
apt-get install -y --no-install-recommends $missing >>"$LOG" 2>&1 || fail "apt-get install"
echo "setup: done"
