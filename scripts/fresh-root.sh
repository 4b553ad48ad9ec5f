#!/usr/bin/env bash
# Proves that the README's two commands work on a machine where nothing is installed yet:
# makes a minimal Debian 12 root with debootstrap, copies a clean checkout of HEAD into
# it, and there (chroot, as root) runs ./torvale until the IDE's main window is up, ends
# it, and runs ./torvale test. Prints the time of each step. Needs root and the network
# and takes long, so CI does not run it.
#   scripts/fresh-root.sh [--keep] [DIR]
# DIR (default /var/tmp/torvale-fresh-root) must not exist yet. It is removed after a
# success unless --keep is given, and kept after a failure; the mounts are always undone.
# Each step's output stays in DIR.logs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/common.sh"
source "$here/scripts/wine.sh"

keep=0
[ "${1:-}" != --keep ] || { keep=1; shift; }
[ $# -le 1 ] || die "usage: scripts/fresh-root.sh [--keep] [DIR]"
dir=${1:-/var/tmp/torvale-fresh-root}
[ "$EUID" -eq 0 ] || die "fresh-root: debootstrap, mount and chroot need root"
[ ! -e "$dir" ] || die "fresh-root: $dir exists already; name a new folder"
git -C "$here" diff --quiet HEAD || say "fresh-root: uncommitted changes are not copied, only HEAD"
install_packages debootstrap x11-utils

# The Debian mirror this machine installs from.
mirror=$(awk 'BEGIN { RS = "" }
  { uri = ""; ok = 0; n = split($0, lines, "\n")
    for (i = 1; i <= n; i++) {
      if (lines[i] ~ /^URIs:/) { split(lines[i], w, /[ \t]+/); uri = w[2] }
      if (lines[i] ~ /^Suites:/ && (lines[i] " ") ~ /[ \t]bookworm[ \t]/) ok = 1
    }
    if (ok && uri != "") { print uri; exit } }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
[ -n "$mirror" ] || mirror=$(sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}\([^ ]*\) bookworm .*/\2/p' /etc/apt/sources.list 2>/dev/null | head -n 1)
[ -n "$mirror" ] || die "fresh-root: found no bookworm mirror in this machine's apt sources"
say "fresh-root: a new Debian 12 root in $dir from $mirror"

mkdir -p "$dir"
dir=$(realpath "$dir")
logs=$dir.logs
mkdir -p "$logs"

timings=()
report() {
  say "fresh-root: step times"
  printf '  %s\n' "${timings[@]}" >&2
}

# Each process whose root is the new root was started by this script, through a step.
end_processes() {
  local signal pid
  for signal in TERM KILL; do
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$dir" ] && kill "-$signal" "$pid" 2>/dev/null || true
    done
    sleep 2
  done
}

mounted() { grep -qF " $dir/" /proc/mounts; }

cleanup() {
  local status=$?
  end_processes
  umount -R "$dir/dev" 2>/dev/null || umount -R -l "$dir/dev" 2>/dev/null || true
  umount "$dir/proc" "$dir/sys" 2>/dev/null || umount -l "$dir/proc" "$dir/sys" 2>/dev/null || true
  report
  if mounted; then
    say "fresh-root: something is still mounted under $dir; it is left in place"
  elif [ "$status" = 0 ] && [ "$keep" = 0 ]; then
    rm -rf --one-file-system "$dir"
  else
    say "fresh-root: the root is kept in $dir, the logs in $logs"
  fi
}
trap cleanup EXIT

# Runs one step, its output in LOGS/LOG.log, and records its time.
step() {
  local log=$logs/$1.log name=$2 start=$SECONDS; shift 2
  say "fresh-root: $name"
  "$@" >"$log" 2>&1 || { tail -n 30 "$log" >&2; die "fresh-root: $name failed (see $log)"; }
  local t=$((SECONDS - start))
  timings+=("$(printf '%-34s %3dm %02ds' "$name" $((t / 60)) $((t % 60)))")
}

# A shell in the new root with the environment of a fresh login: no display, nothing of
# this machine's settings but the X display number, which ide_window_up looks at from
# here (X's abstract sockets are shared with the root) and which must not be another
# checkout's.
in_root() {
  chroot "$dir" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb TORVALE_DISPLAY_NUMBER="$TORVALE_DISPLAY_NUMBER" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "cd /root/torvale && $1"
}

prepare_root() {
  mount -t proc proc "$dir/proc"
  mount -t sysfs sys "$dir/sys"
  mount --rbind /dev "$dir/dev"
  mount --make-rslave "$dir/dev"
  cp /etc/resolv.conf "$dir/etc/resolv.conf"
  mkdir -p "$dir/root/torvale"
  git -C "$here" archive HEAD | tar -x -C "$dir/root/torvale"
}

# The main window of the IDE started in the new root: a window titled "Torvale - ..."
# owned by a torvale.exe process of that root.
ide_window_up() {
  local pid
  for pid in $(pgrep -f 'ide/torvale\.exe' || true); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$dir" ] || continue
    local window
    for window in $(DISPLAY=:$TORVALE_DISPLAY_NUMBER xwininfo -root -tree 2>/dev/null | awk '/"Torvale - /{print $1}'); do
      DISPLAY=:$TORVALE_DISPLAY_NUMBER xprop -id "$window" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" && return 0
    done
  done
  return 1
}

# ./torvale does not return while the IDE runs: it is started in the background and
# ended once its window is up (or it has ended by itself, which fails).
first_command() {
  in_root ./torvale &
  local torvale=$!
  until ide_window_up; do
    kill -0 "$torvale" 2>/dev/null || { wait "$torvale" || true; echo "./torvale ended before the IDE came up"; return 1; }
    sleep 5
  done
  echo "the IDE's window is up"
  end_processes
  wait "$torvale" 2>/dev/null || true
}

step debootstrap "debootstrap --variant=minbase" debootstrap --variant=minbase bookworm "$dir" "$mirror"
step copy "mounts and a copy of HEAD" prepare_root
step ide "./torvale (until the IDE is up)" first_command
step test "./torvale test" in_root "./torvale test"
say "fresh-root: both commands passed in a new Debian 12 root"
