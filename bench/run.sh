#!/usr/bin/env bash
# Prints the benchmark figures: Lua speed in a run against two bare interpreters built
# from the same Lua sources with the plain flags (without a hook, and with an empty hook
# of the shape every run once carried), print throughput of the runner against the bare interpreter, the
# image figures against this build's bare libraries and Debian's native ones, how the IDE
# keeps up with a script printing many lines, what a script's windows add to a run in the
# IDE, how soon the IDE's main window shows against a plain window's, how soon the editor
# answers keys in a long script, how long the linter takes on one, a game's frame piece by
# piece, how soon a halt ends a run, a frame loop with a window with and without a hook, and
# how soon a new sound is heard.
# Each Lua, print, image, halt and frame loop figure is the best of several runs.
set -euo pipefail
build=$1
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../scripts/common.sh"
runner="$build/runner/torvale-run.exe"
reference="$build/bench/lua-reference.exe"

# The smaller of two figures (the first when there is no second yet).
smaller() { if [ -z "$2" ] || awk "BEGIN{exit !($1 < $2)}"; then echo "$1"; else echo "$2"; fi; }

# The three runners take turns, three rounds, so that a change in the machine's load
# during a case weighs on all three alike.
printf '%-10s %10s %10s %10s %12s %12s\n' case torvale plain hooked vs-plain vs-hooked
ratios=()
for script in "$here"/lua/*.lua; do
  name=$(basename "$script" .lua)
  ours="" plain="" hooked=""
  for _ in 1 2 3; do
    ours=$(smaller "$("$here/../scripts/wine-run" "$runner" "$script" 2>/dev/null | tail -n 1)" "$ours")
    plain=$(smaller "$("$here/../scripts/wine-run" "$reference" "$script" 2>/dev/null | tail -n 1)" "$plain")
    hooked=$(smaller "$("$here/../scripts/wine-run" "$reference" --hook "$script" 2>/dev/null | tail -n 1)" "$hooked")
  done
  awk -v n="$name" -v o="$ours" -v p="$plain" -v h="$hooked" \
    'BEGIN{printf "%-10s %9.3fs %9.3fs %9.3fs %11.3fx %11.3fx\n", n, o, p, h, o/p, o/h}'
  ratios+=("$(awk -v o="$ours" -v p="$plain" 'BEGIN{print o/p}')")
done
# The run's library is the profiled one, the plain interpreter's the plain build's.
printf '%s\n' "${ratios[@]}" | awk '{s += log($1); if ($1 > worst) worst = $1} END{g = exp(s/NR);
  printf "torvale against plain: geometric mean %.3f, slowest %.3f (targets: at most 0.88, none above 1.02): %s\n",
  g, worst, (g <= 0.88 && worst <= 1.02) ? "met" : "NOT met"}'

# Printing into a file, timed by the script until the file holds every line.
print_time() {
  local out="$build/bench/print-out.txt" best=""
  for _ in 1 2 3; do
    best=$(smaller "$(PRINT_FILE="$out" "$here/../scripts/wine-run" "$1" "$here/print.lua" 2>&1 >"$out" | head -n 1)" "$best")
  done
  echo "$best"
}
ours=$(print_time "$runner")
bare=$(print_time "$reference")
awk -v o="$ours" -v b="$bare" 'BEGIN{printf "print: 10000 lines of 40 characters into a file: torvale-run %.3fs, the bare interpreter %.3fs: %.1f times (target: at most 5)\n", o, b, o/b}'

# Two 2048 x 2048 pictures made with ImageMagick (the Debian package's own convert).
pictures="$build/bench/pictures"
if [ ! -f "$pictures/plasma.jpg" ]; then
  mkdir -p "$pictures"
  convert=$(magick_bin convert)
  "$convert" -seed 7 -size 2048x2048 plasma:fractal -depth 8 "$pictures/plasma.png"
  "$convert" "$pictures/plasma.png" -quality 90 "$pictures/plasma.jpg"
fi
# Debian's native libraries decode the same pictures with the same bare decoders.
bash "$here/../scripts/setup.sh" --native
native="$build/bench/native"
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S "$here/native" -B "$native" -DCMAKE_BUILD_TYPE=Release >"$native.log" 2>&1 ||
    { cat "$native.log" >&2; die "configuring native-decode failed"; }
fi
cmake --build "$native" >>"$native.log" 2>&1 || { cat "$native.log" >&2; die "building native-decode failed"; }
figures=$("$native/native-decode" "$pictures/plasma.png" "$pictures/plasma.jpg")
# shellcheck disable=SC2086 # four numbers, one argument each
"$here/../scripts/wine-run" "$build/bench/image-bench.exe" "$pictures/plasma.png" "$pictures/plasma.jpg" $figures

# How the IDE keeps up with a script that prints many lines.
"$here/../scripts/wine-run" "$build/bench/ide-output-bench.exe"
"$here/../scripts/wine-run" "$build/bench/ide-variables-bench.exe"
# Run to report in the IDE for scripts with and without windows.
"$here/../scripts/wine-run" "$build/bench/ide-run-bench.exe"
# How soon the IDE's main window shows, against a plain window's program.
winpath() { local p; p=$(realpath "$1"); echo "Z:${p//\//\\}"; }
"$here/../scripts/wine-run" "$build/bench/ide-start-bench.exe" "$(winpath "$build/bench/plain-window.exe")" \
  "$(winpath "$build/ide/torvale.exe")"
# Keystrokes in a 5,000-line script, with and without the syntax check as they come.
"$here/../scripts/wine-run" "$build/bench/ide-typing-bench.exe"
# A learner's game piece by piece as a script has it: colour tables, sprites, presenting,
# shapes and sprites per 60 fps frame.
"$here/../scripts/wine-run" "$runner" "$here/window/game.lua"

# The linter: its set-up, and a 5,000-line script's lint.
"$here/../scripts/wine-run" "$build/bench/lint-bench.exe"

# How soon a halt ends a run busy in Lua, and a frame loop with a window with and without
# a hook.
"$here/../scripts/wine-run" "$build/bench/run-bench.exe" "$here/window/paint.lua"
# How soon a new sound is heard, on a device that ALSA records into a file.
bash "$here/../tests/scripts/recorded_sound.sh" "$here/../scripts/wine-run" "$build/bench/sound-bench.exe" record
