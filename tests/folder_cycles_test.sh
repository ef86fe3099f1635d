#!/bin/sh
# The game's folders stay layered: none reaches back to itself through the headers
# its code includes or the libraries it links. Tests may reach across.
# Usage: folder_cycles_test.sh SOURCE_DIR
set -eu
root=$1
folders="level_play rider_track front_end ads effects"
edges=""
for a in $folders; do
  [ -d "$root/$a" ] || continue
  lib=$(awk '/ms_library\(/ { on = 1 } on { print } on && /\)/ { exit }' "$root/$a/CMakeLists.txt" 2>/dev/null || true)
  for b in $folders; do
    [ "$a" = "$b" ] && continue
    for f in "$root/$a"/*.h "$root/$a"/*.cpp; do
      [ -f "$f" ] || continue
      if grep -q "#include \"$b/" "$f"; then edges="$edges $a>$b:includes"; break; fi
    done
    if printf '%s\n' "$lib" | grep -Eq "(^|[^a-z_])$b([^a-z_]|$)"; then edges="$edges $a>$b:links"; fi
  done
done
printf '%s\n' $edges | awk -F'[>:]' '
  NF == 3 { d = $1 SUBSEP $2; how = (d in direct) ? direct[d] " and " $3 : $3; direct[d] = how; reach[$1, $2] = 1; node[$1]; node[$2] }
  END {
    for (k in node) for (i in node) for (j in node) if (reach[i, k] && reach[k, j]) reach[i, j] = 1
    bad = 0
    for (pair in direct) {
      split(pair, p, SUBSEP)
      if (reach[p[2], p[1]]) { print p[1] " " direct[pair] " " p[2] ", which reaches back to " p[1]; bad = 1 }
    }
    exit bad
  }'
