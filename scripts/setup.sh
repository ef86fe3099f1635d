#!/bin/sh
# Installs the Debian packages the build, the tests and the game need.
set -e
PKGS="cmake ninja-build g++ clang libclang-rt-14-dev pkg-config \
libgtest-dev libgmock-dev libbenchmark-dev \
libsqlite3-dev nlohmann-json3-dev libbullet-dev librecast-dev \
libsdl2-dev libgl-dev libegl1 libegl-mesa0 libstb-dev fonts-dejavu-core \
xvfb xauth libgl1-mesa-dri"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "setup: installing$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq $missing
else
  echo "setup: these Debian packages are missing:$missing" >&2
  echo "setup: run as root:  apt-get install -y$missing" >&2
  exit 1
fi
