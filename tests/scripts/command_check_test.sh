#!/usr/bin/env bash
# The set-up's command check: with one command gone from the PATH it fails and names that
# command and the Debian package that provides it, and no other; with every command
# there it passes and prints nothing. It checks the commands of packaging too, as the
# set-up of packaging and the tests asks it to.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$root/scripts/common.sh"

fail() { echo "FAILED: $*" >&2; exit 1; }

# A folder with every command the check looks for, from which one can be taken away.
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
entries=("${torvale_commands[@]}" "${torvale_packaging_commands[@]}")
for entry in "${entries[@]}"; do
  command=${entry%% *}
  path=$(command -v "$command") || fail "$command is not installed; run the set-up first"
  ln -s "$path" "$bin/${command##*/}"
done

out=$(PATH=$bin check_commands "${entries[@]}" 2>&1) || fail "the check failed with every command there: $out"
[ -z "$out" ] || fail "the check printed something with every command there: $out"

# {command taken away, package the message must name}: a Wine command that the wine64
# package lacks, a tool whose package is not its compiler's, a server, a command a
# minimal Debian lacks, and a packaging command whose package is named otherwise.
cases=(
  "wineserver wine"
  "i686-w64-mingw32-windres binutils-mingw-w64-i686"
  "Xvfb xvfb"
  "pgrep procps"
  "msiinfo msitools"
)
for case in "${cases[@]}"; do
  command=${case%% *} package=${case#* }
  mv "$bin/$command" "$bin/.away"
  if out=$(PATH=$bin check_commands "${entries[@]}" 2>&1); then fail "the check passed without $command"; fi
  grep -qxF "torvale: the command $command is missing; it comes with the Debian package $package" <<<"$out" ||
    fail "without $command, the check did not name it with $package: $out"
  others=$(grep 'is missing' <<<"$out" | grep -vF "command $command is" || true)
  [ -z "$others" ] || fail "without $command, the check also named: $others"
  mv "$bin/.away" "$bin/$command"
done
echo "the command check names each missing command with its package"
