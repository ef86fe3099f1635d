#!/bin/sh
# A newcomer's first run, for real: a fresh Debian 12 root made with debootstrap,
# the README's prerequisites, a clone of this checkout's HEAD, then the README's
# commands as root and as a normal user, a moved checkout and an install, each
# step timed. Needs root and a Debian mirror; not part of `make test`.
#
#   scripts/newcomer.sh [ROOT]    (default: a new directory under /var/tmp)
set -e
cd "$(dirname "$0")/.."
src=$(pwd)
[ "$(id -u)" = 0 ] || { echo "newcomer: run as root (it makes a chroot)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "newcomer: needs debootstrap (make setup-newcomer)" >&2; exit 1; }
root=${1:-$(mktemp -d /var/tmp/motostunt-newcomer.XXXXXX)}
mirror=${MIRROR:-http://deb.debian.org/debian}
log="$root.log"
: > "$log"

cleanup() {
  for m in dev proc sys; do umount -R "$root/$m" 2>/dev/null || true; done
}
trap cleanup EXIT

step() {
  name=$1
  shift
  start=$(date +%s)
  printf '%-58s' "newcomer: $name"
  if "$@" >>"$log" 2>&1; then
    echo " $(($(date +%s) - start)) s"
  else
    echo " FAILED after $(($(date +%s) - start)) s; the end of $log:"
    tail -n 30 "$log"
    exit 1
  fi
}
inside() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 sh -ec "$1"; }
as_user() { chroot "$root" /usr/bin/env -i LANG=C.UTF-8 su - player -s /bin/sh -c "$1"; }  # a login shell, as a player has

step "debootstrap bookworm (minbase)" debootstrap --variant=minbase bookworm "$root" "$mirror"
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"

step "prerequisites: apt-get update && install git make" inside "apt-get update && apt-get install -y git make"
step "git clone (root)" git clone -q "$src" "$root/root/motostunt"
step "make play as root (set-up, game, headless demo)" inside "cd /root/motostunt && make play"
step "make test as root" inside "cd /root/motostunt && make test"

inside "useradd -m player"
step "git clone (user)" inside "git clone -q /root/motostunt /home/player/motostunt && chown -R player: /home/player/motostunt"
step "make play as a user (after root's set-up)" as_user "cd ~/motostunt && make play"
step "make test as a user" as_user "cd ~/motostunt && make test"

step "moved checkout: make play" as_user "mv ~/motostunt ~/moved && cd ~/moved && make play"
step "make install (PREFIX=/usr/local)" inside "cd /home/player/moved && make install"
step "installed game from / (headless)" as_user "cd / && motostunt --headless"
step "installed desktop entry" test -f "$root/usr/local/share/applications/com.motostunt.game.desktop"
du -shx "$root" | sed 's/^/newcomer: root size /'
echo "newcomer: all steps passed; log: $log"
