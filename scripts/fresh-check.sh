#!/usr/bin/env bash
# Runs one README command as a new user would: in a fresh Debian 12 minbase
# root made with debootstrap from this machine's apt sources, on a clone of
# this checkout's HEAD, through chroot with a clean environment. Prints the
# command's tail, its exit code and its time; removes the root afterwards.
# Slow (tens of minutes), so no part of the test command.
#
#   scripts/fresh-check.sh 'bash scripts/test.sh'
#   KEEP_LOG=/tmp/fresh.log scripts/fresh-check.sh 'bash scripts/run.sh'
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: scripts/fresh-check.sh 'COMMAND'   (a README command, run in the clone)" >&2; exit 1; }
command=$1
[ "$(id -u)" -eq 0 ] || { echo "fresh-check.sh needs root: debootstrap, mounts and chroot" >&2; exit 1; }
repo=$(cd "$(dirname "$0")/.." && pwd)
suite=bookworm

if ! command -v debootstrap >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
fi

# The first Debian archive this machine installs from, in either sources format.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sources+=("$file")
done
mirror=$(awk '/^deb / && $2 ~ /\/debian\/?$/ { print $2; exit } /^URIs:/ && $2 ~ /\/debian\/?$/ { print $2; exit }' \
  "${sources[@]}" /dev/null)
[ -n "$mirror" ] || { echo "no Debian archive found in this machine's apt sources" >&2; exit 1; }

root=$(mktemp -d /var/tmp/tolvaro-fresh.XXXXXX)
log=${KEEP_LOG:-$root.log}
mounted=()
cleanup() {
  local i pid
  # Whatever the command left running inside the root ends with it.
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && kill -9 "${pid#/proc/}" 2>/dev/null
  done
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -R "${mounted[i]}" 2>/dev/null || umount -lR "${mounted[i]}" || true; done
  # Nothing of the root may be left mounted when it is removed.
  if ! grep -q " $root/" /proc/self/mounts; then rm -rf --one-file-system "$root"; fi
  [ -n "${KEEP_LOG:-}" ] || rm -f "$root.log"
}
trap cleanup EXIT

echo "fresh-check: debootstrap --variant=minbase $suite from $mirror into $root"
started=$(date +%s)
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 ||
  { tail -n 30 "$root.debootstrap.log" >&2; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"
# mktemp made it 0700; a machine's / is 0755, and tests that run a program as another user need that.
chmod 755 "$root"

# The machine's own apt sources, so that the root installs what this machine would.
rm -f "$root/etc/apt/sources.list"
for file in "${sources[@]}"; do cp "$file" "$root$file"; done
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone --quiet --no-hardlinks "$repo" "$root/root/tolvaro"

mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" && mounted+=("$root/sys")
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounted+=("$root/dev")

echo "fresh-check: root ready after $(($(date +%s) - started)) s; running: $command"
begin=$(date +%s)
set +e
chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  /bin/bash -c "cd /root/tolvaro && $command" </dev/null >"$log" 2>&1
status=$?
set -e
seconds=$(($(date +%s) - begin))
tail -n 40 "$log"
echo "fresh-check: '$command' exited $status after $seconds s ($((seconds / 60)) min $((seconds % 60)) s)"
[ -z "${KEEP_LOG:-}" ] || echo "fresh-check: whole output in $log"
exit $status
