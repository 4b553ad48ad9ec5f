#!/usr/bin/env bash
# Prints the benchmark figures: Lua speed in a run against two bare interpreters built
# from the same Lua library (without a hook, and with an empty hook of the run's shape),
# print throughput through the run protocol, the image figures, and how the IDE keeps up
# with a script printing many lines. Each Lua and print figure is the best of several
# runs.
set -euo pipefail
build=$1
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../scripts/common.sh"
runner="$build/host/torvale-run.exe"
reference="$build/bench/lua-reference.exe"

best_of_three() {
  local best="" t
  for _ in 1 2 3; do
    t=$("$@" 2>/dev/null | tail -n 1)
    if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
  done
  echo "$best"
}

printf '%-10s %10s %10s %10s %12s %12s\n' case torvale plain hooked vs-plain vs-hooked
for script in "$here"/lua/*.lua; do
  name=$(basename "$script" .lua)
  ours=$(best_of_three "$here/../scripts/wine-run" "$runner" "$script")
  plain=$(best_of_three "$here/../scripts/wine-run" "$reference" "$script")
  hooked=$(best_of_three "$here/../scripts/wine-run" "$reference" --hook "$script")
  awk -v n="$name" -v o="$ours" -v p="$plain" -v h="$hooked" \
    'BEGIN{printf "%-10s %9.3fs %9.3fs %9.3fs %11.3fx %11.3fx\n", n, o, p, h, o/p, o/h}'
done

best=""
for _ in 1 2 3; do
  t=$("$here/../scripts/wine-run" "$runner" "$here/print.lua" 2>&1 >/dev/null | head -n 1)
  if [ -z "$best" ] || awk "BEGIN{exit !($t < $best)}"; then best=$t; fi
done
echo "print: 10000 lines of 40 characters in ${best}s (target: under 1 s)"

# Two 2048 x 2048 pictures made with ImageMagick (the Debian package's own convert).
pictures="$build/bench/pictures"
if [ ! -f "$pictures/plasma.jpg" ]; then
  mkdir -p "$pictures"
  convert=$(magick_bin convert)
  "$convert" -seed 7 -size 2048x2048 plasma:fractal -depth 8 "$pictures/plasma.png"
  "$convert" "$pictures/plasma.png" -quality 90 "$pictures/plasma.jpg"
fi
"$here/../scripts/wine-run" "$build/bench/image-bench.exe" "$pictures/plasma.png" "$pictures/plasma.jpg"

# How the IDE keeps up with a script that prints many lines.
"$here/../scripts/wine-run" "$build/bench/ide-output-bench.exe"
