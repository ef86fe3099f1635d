#!/bin/sh
# Installs the built game into a scratch root and plays a script with it from another
# working directory; a lone executable without its content must say so, not crash.
set -e
build=$1
script=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

DESTDIR="$tmp/stage" cmake --install "$build" --prefix /opt/motostunt >/dev/null
root="$tmp/stage/opt/motostunt"
entry="$root/share/applications/com.motostunt.game.desktop"
grep -qx 'Exec=motostunt' "$entry"
grep -qx 'Icon=com.motostunt.game' "$entry"
test -x "$root/bin/motostunt"
test -f "$root/share/icons/hicolor/scalable/apps/com.motostunt.game.svg"
test -f "$root/share/motostunt/content/build_order.json"

cd /
"$root/bin/motostunt" --data-dir "$tmp/data" --qa "$script"

mkdir "$tmp/lonely"
cp "$root/bin/motostunt" "$tmp/lonely/"
if "$tmp/lonely/motostunt" --headless >"$tmp/out" 2>&1; then
  echo "a game without its content ran" >&2
  exit 1
fi
grep -q "cannot find the game's content" "$tmp/out"
