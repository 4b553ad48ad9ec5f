#!/usr/bin/env bash
# A program reading torvale-run's output to its end, started when no Wine server ran for
# the prefix, sees the end as the run ends: no process that outlives the run (Wine's
# server and its background processes) holds the caller's standard streams. It once waited
# the server's minute.
#   wine_streams_test.sh TORVALE-RUN.EXE
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runner=$1

fail() { echo "FAILED: $*" >&2; exit 1; }

# A prefix of the test's own, whose server it can end without touching another's.
work=$(mktemp -d)
export TORVALE_WINEPREFIX="$work/prefix" TORVALE_CACHE="${TORVALE_CACHE:-$HOME/.cache/torvale}"
source "$root/scripts/common.sh"
source "$root/scripts/wine.sh"
trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
wine_start
wineserver -k
wineserver -w
printf 'print("hello")\n' >"$work/s.lua"

# As `./torvale run` starts the run: the server first, then the runner on the caller's
# streams, read here through a pipe. The reader gives up after 30 s, half the server's wait.
start=$SECONDS
out=$( (wine_start && wine "$runner" "Z:${work//\//\\}\\s.lua") 2>&1 | timeout 30 cat) || true
took=$((SECONDS - start))
out=${out//$'\r'/}
grep -qxF hello <<<"$out" && grep -qxF "Script finished." <<<"$out" || fail "the run printed: $out"
[ "$took" -lt 30 ] || fail "the reader saw the end of the output only after $took s"
echo "the output ended with the run, after $took s"
