#!/usr/bin/env bash
# The star catcher, exported with the unpacked 64-bit package's torvale-run, runs where
# Torvale never was (tests/scripts/exported_game.sh).
#   exported_game_test.sh DIST_DIR ROOT    (the output of scripts/package.sh x86_64)
set -euo pipefail
dist=$1 root=$2
source "$root/scripts/common.sh"
source "$root/scripts/wine.sh"

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
source "$root/tests/scripts/exported_game.sh"
trap 'end_exported_game; rm -rf "$work"' EXIT

wine_start
mkdir "$work/unpacked" "$work/shared"
(cd "$work/unpacked" && unzip -q "$dist"/torvale-*-win64.zip)
folder=$(echo "$work"/unpacked/torvale-*-win64)
(cd "$folder" && wine torvale-run.exe --export "Z:${work//\//\\}\\shared\\star.exe" 'examples\game.lua') ||
  fail "the export failed"
play_exported_game "$work/shared/star.exe" "$work"
