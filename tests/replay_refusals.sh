#!/bin/sh
# The game refuses a ride file it cannot trust with a clear message and exit 2.
game=$1
good=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
refused() {
  "$game" --replay "$1" >"$tmp/out" 2>&1
  code=$?
  if [ $code -ne 2 ] || ! grep -q "$2" "$tmp/out"; then
    echo "$3: exit $code, expected 2 with \"$2\":"
    cat "$tmp/out"
    status=1
  fi
}
sed 's/^motostunt-ride 1$/motostunt-ride 9/' "$good" >"$tmp/future.ride"
refused "$tmp/future.ride" "format version 9; this game reads version 1" "another version"
sed 's/^controls \([0-9]*\) /controls 1\1 /' "$good" >"$tmp/damaged.ride"
refused "$tmp/damaged.ride" "damaged" "a damaged ride"
head -c 300 "$good" >"$tmp/cut.ride"
refused "$tmp/cut.ride" "damaged" "a cut-off ride"
printf '{"objects": []}\n' >"$tmp/foreign.ride"
refused "$tmp/foreign.ride" "not a ride recording" "a foreign file"
refused "$tmp" "cannot open" "a directory"
refused "$tmp/none.ride" "cannot open" "a missing file"
exit $status
