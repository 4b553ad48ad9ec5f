#!/usr/bin/env bash
# The 64-bit package works on its own: unzipped into an empty folder, and its
# torvale-run.exe run from there under Wine with nothing of the build tree on any path.
#   package_test.sh DIST_DIR     (the output of scripts/package.sh x86_64)
set -euo pipefail
dist=$1

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$dist"/torvale-*-win64.zip)
folder=$(echo "$work"/unpacked/torvale-*-win64)
for file in torvale.exe torvale-run.exe torvale-player.exe torvale-player-win32.exe README.txt docs/guide.html docs/reference.html docs/ide.png docs/editing.png \
            licences/lua.txt licences/luacheck.txt licences/libjpeg-turbo.txt licences/libvorbis.txt examples/hello.lua examples/images/sprite.png \
            examples/sounds/catch.wav; do
  [ -f "$folder/$file" ] || fail "the package has no $file"
done
# The read-me says which version of each library's sources went in.
for pkg in lua5.1 scite libpng1.6 zlib libjpeg-turbo libogg libvorbis; do
  grep -q "^  $pkg [0-9]" "$folder/README.txt" || fail "README.txt names no version of $pkg"
done

# {example, exit status, closing report}: hello prints and ends; images loads a picture
# of each format from the package's examples folder (a missing one is an error) and then
# waits for its window to close, so the timeout halts it.
cases=(
  "hello 0 Script finished."
  "images 2 HALT: User abort."
)
unset WINEPATH
cd "$folder"
for case in "${cases[@]}"; do
  read -r example expected report <<<"$case"
  status=0
  out=$(wine torvale-run.exe --timeout 3 "examples\\$example.lua" 2>&1) || status=$?
  out=${out//$'\r'/}
  [ "$status" = "$expected" ] && grep -qxF "$report" <<<"$out" ||
    fail "examples\\$example.lua from the unpacked package ended with status $status, not $expected: $out"
done
echo "the unpacked package runs its examples"
