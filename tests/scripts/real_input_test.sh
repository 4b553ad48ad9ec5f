#!/usr/bin/env bash
# Script windows under real input, as a person clicks and types: X events from xdotool on
# the Wine desktop of the current display (scripts/wine.sh), at whatever DPI the prefix
# has. tests/scripts/real_input.lua reports every event it gets; each click aims where the
# script's own coordinates say a thing is drawn, so at 150 % it lands only when the window
# is scaled as the script counts.
#   real_input_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() { echo "FAILED ($via): $*" >&2; lines | sed 's/^/  log: /' >&2; exit 1; }

work=$(mktemp -d)
program=
trap '[ -z "$program" ] || kill "$program" 2>/dev/null || true; rm -rf "$work"' EXIT
log=$work/events.log
script=$work/real_input.lua
{ echo "LOG = [[$(winepath -w "$log")]]"; cat "$here/real_input.lua"; } >"$script"

# The log's lines, written in text mode: their ends are CR LF.
lines() { [ -f "$log" ] && tr -d '\r' <"$log"; }

# Waits up to 20 s for a line of the log matching the extended regular expression.
expect() {
  for _ in $(seq 200); do lines | grep -Eq "$1" && return 0; sleep 0.1; done
  fail "no line matching '$1'"
}

# Clicks at a point given in the script's pixels of the window's client area.
click() {
  xdotool mousemove "$(awk -v v="$1" -v o="$left" -v s="$scale" 'BEGIN { printf "%d", o + v * s + 0.5 }')" \
    "$(awk -v v="$2" -v o="$top" -v s="$scale" 'BEGIN { printf "%d", o + v * s + 0.5 }')" click 1
  sleep 0.3
}

# Starts the program given, in the background.
start() {
  rm -f "$log"
  "$@" >"$work/out.txt" 2>&1 &
  program=$!
}

# One run of the script, once started, driven to its end.
drive() {
  expect '^ready '
  read -r _ scale x y totalwidth totalheight width height < <(lines | grep '^ready ')
  # The client area's corner on the screen: the frame is as wide on every side but the top.
  left=$(awk -v x="$x" -v tw="$totalwidth" -v w="$width" -v s="$scale" 'BEGIN { print (x + (tw - w) / 2) * s }')
  top=$(awk -v y="$y" -v th="$totalheight" -v tw="$totalwidth" -v h="$height" -v w="$width" -v s="$scale" \
    'BEGIN { print (y + th - h - (tw - w) / 2) * s }')
  sleep 0.5

  # {what is done, what the script must report}
  click 40 30
  expect '^down (39|40|41) (29|30|31)$'
  xdotool type hi
  expect '^char i$'
  click 60 115
  expect '^button$'
  click 160 142
  expect '^radio two$'
  click 260 112
  xdotool type ok
  expect '^edit ok$'
  # The close box: the rightmost of the caption's buttons, half a caption from the top.
  local caption
  caption=$(awk -v th="$totalheight" -v h="$height" -v tw="$totalwidth" -v w="$width" \
    'BEGIN { print th - h - (tw - w) }')
  click "$(awk -v w="$width" -v c="$caption" 'BEGIN { print w - c / 2 }')" "$(awk -v c="$caption" 'BEGIN { print -c / 2 }')"
  expect '^close$'
  # The question takes the keyboard as it opens.
  sleep 1
  xdotool type Ada
  xdotool key Return
  expect '^prompt Ada$'
  expect '^waiting$'
  sleep 0.5
  xdotool search --name '^Halt me$' >/dev/null || fail "no window to halt in"
  xdotool key shift+F7
  expect '^key '
  # The run ends, and its windows go with it.
  for _ in $(seq 50); do xdotool search --name '^Halt me$' >/dev/null || return 0; sleep 0.1; done
  fail "Shift+F7 did not halt the script"
}

via=torvale-run
start wine "$build/runner/torvale-run.exe" --timeout 60 "$(winepath -w "$script")"
drive
wait "$program" || true
program=
grep -qxF "HALT: User abort." <(tr -d '\r' <"$work/out.txt") || fail "the runner did not report the halt: $(cat "$work/out.txt")"

# The IDE opens the script and runs it on Shift+F5, typed into its frame; its windows
# live on the run's worker thread, the frame on its own.
via=IDE
start wine "$build/ide/torvale.exe" "$(winepath -w "$script")"
for _ in $(seq 200); do xdotool search --name '^Torvale - real_input\.lua' >/dev/null && break; sleep 0.1; done
sleep 2
xdotool key shift+F5
drive
kill "$program"
wait "$program" 2>/dev/null || true
program=
echo "every click and key arrived, through torvale-run and the IDE"
