#!/usr/bin/env bash
# The star catcher, exported from the IDE through its Export dialog (the IDE test
# IdeExportTest.TheStarCatcherIsExportedThroughTheDialog, which keeps its program where
# TORVALE_KEEP_EXPORT says), runs where Torvale never was (tests/scripts/exported_game.sh).
#   ide_exported_game_test.sh BUILD_DIR ROOT
set -euo pipefail
build=$1 root=$2
source "$root/scripts/common.sh"
source "$root/scripts/wine.sh"

fail() { echo "FAILED: $*" >&2; exit 1; }

work=$(mktemp -d)
source "$root/tests/scripts/exported_game.sh"
trap 'end_exported_game; rm -rf "$work"' EXIT

wine_start
mkdir "$work/shared"
(cd "$build/tests" && TORVALE_KEEP_EXPORT="Z:${work//\//\\}\\shared\\star.exe" \
  wine ./ide_tests.exe --gtest_filter=IdeExportTest.TheStarCatcherIsExportedThroughTheDialog) ||
  fail "the export from the IDE failed"
[ -f "$work/shared/star.exe" ] || fail "the IDE's test kept no program"
play_exported_game "$work/shared/star.exe" "$work"
