#!/usr/bin/env bash
# The engine's optimised Lua library ends every given program exactly as the plain build
# does: `lua_matches_plain.sh WINE-RUN PLAIN.exe ENGINE.exe SCRIPT...` runs each script
# through both bare interpreters, with no input, and compares everything they print and
# their exit status.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: lua_matches_plain.sh WINE-RUN PLAIN.exe ENGINE.exe SCRIPT..." >&2; exit 3; }
run=$1 plain=$2 engine=$3; shift 3
failed=0
# Prints what INTERPRETER prints for SCRIPT, then its exit status.
outcome() { local status=0; "$run" "$1" "$2" </dev/null 2>&1 || status=$?; echo "exit status $status"; }
for script in "$@"; do
  expected=$(outcome "$plain" "$script")
  got=$(outcome "$engine" "$script")
  if [ "$expected" != "$got" ]; then
    echo "FAILED: $(basename "$script") ends otherwise with the engine's Lua:"
    diff <(echo "$expected") <(echo "$got") || true
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "$# programs end as with the plain Lua"
exit "$failed"
