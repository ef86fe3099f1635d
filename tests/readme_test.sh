#!/bin/sh
# The README cannot drift from the project: every make target it names is a rule of
# the Makefile, every flag of a game command line it shows is in the game's --help,
# and every script, QA file or document it names exists.
set -e
repo=$1
game=$2
readme="$repo/README.md"
status=0
bad() {
  echo "README.md: $1" >&2
  status=1
}

for target in $(grep -oE '(^    |`)make [a-z][a-z-]*' "$readme" | sed 's/.*make //' | sort -u); do
  grep -qE "^([^:#=]* )?$target( [^:#=]*)?:" "$repo/Makefile" || bad "\"make $target\" is no rule of the Makefile"
done

help=$("$game" --help)
for flag in $(grep -E '^ *(build/)?motostunt ' "$readme" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  echo "$help" | grep -q -- "$flag" || bad "\"$flag\" is not in motostunt --help"
done

set -f  # paths with * are matched against the checkout, not the working directory
for path in $(grep -oE '(scripts|tests|docs|bench|content|platform|app|tools|level_play|front_end|rider_track|ads)/[A-Za-z0-9_./*-]+' "$readme" |
              sed 's/[.)]*$//' | sort -u); do
  case "$path" in
    */) [ -d "$repo/$path" ] || bad "the folder $path does not exist" ;;
    *\**) (set +f; ls $repo/$path) >/dev/null 2>&1 || bad "nothing matches $path" ;;
    *) [ -e "$repo/$path" ] || bad "$path does not exist" ;;
  esac
done
exit $status
