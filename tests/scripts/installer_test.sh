#!/usr/bin/env bash
# The 64-bit Windows Installer package, installed and uninstalled under Wine as a user
# would, silently: it asks for no administrator, installs the zip's folder into the user's
# local programs folder, whose torvale-run.exe runs an example; it adds the Start-menu
# entry, a desktop shortcut and "Open with Torvale" for .lua files without making Torvale
# their default program; it replaces an older Torvale installed before, which can then no
# longer be installed over it; with the basic interface it ends with Torvale started; and
# uninstalling leaves the prefix's files and HKEY_CURRENT_USER as they were.
#   installer_test.sh DIST_DIR ICON     (the output of scripts/package.sh x86_64, the
#                                        IDE's icon it was made with)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dist=$1 icon=$2

fail() { echo "FAILED: $*" >&2; exit 1; }

msi=$(echo "$dist"/torvale-*-win64.msi)
zip=$(echo "$dist"/torvale-*-win64.zip)
[ -f "$msi" ] && [ -f "$zip" ] || fail "no 64-bit msi and zip in $dist"

# Needing no administrator: the package says so in its summary (word count bit 8) and
# does not ask to install for all users.
word_count=$(msiinfo suminfo "$msi" | sed -n 's/^Source: \([0-9]*\).*/\1/p')
(( word_count & 8 )) || fail "the package asks for an administrator (word count $word_count)"
! msiinfo export "$msi" Property | grep -q '^ALLUSERS' || fail "the package installs for all users"

# Wine would copy the shortcut and the file types into this machine's own desktop menus.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;${WINEDLLOVERRIDES:-}"
unset WINEPATH
work=$(mktemp -d)
windows_path() { wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }
unix_path() { wine winepath -u "$1" 2>/dev/null | tr -d '\r'; }
variable() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
msi_win=$(windows_path "$msi")
local_app_data=$(variable LOCALAPPDATA)
app_data=$(variable APPDATA)
ide="$local_app_data\\Programs\\Torvale\\torvale.exe"
folder=$(unix_path "$local_app_data\\Programs\\Torvale")
shortcut=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Torvale.lnk")
desktop_shortcut=$(unix_path "$(variable USERPROFILE)\\Desktop\\Torvale.lnk")
[ -n "$folder" ] && [ ! -e "$folder" ] || fail "Torvale is installed already in $folder"

# Whatever the test installed goes again however it ends.
uninstall() {
  local package
  for package in "$work/older.msi" "$msi"; do
    [ ! -f "$package" ] || wine msiexec /x "$(windows_path "$package")" /qn >/dev/null 2>&1 || true
  done
}
trap 'uninstall; rm -rf "$work"' EXIT

# What the prefix holds: its files (but the temporary ones), and HKEY_CURRENT_USER but
# the copy of the system's parameters that Wine keeps there while its programs run.
snapshot() {
  (cd "$WINEPREFIX/drive_c" && find . -path '*/Temp' -prune -o -print | sort) >"$work/$1.files"
  wine reg export HKCU "$(windows_path "$work")\\$1.reg" /y >/dev/null 2>&1 || fail "reg export failed"
  iconv -f UTF-16 -t UTF-8 "$work/$1.reg" | tr -d '\r' |
    awk '/^\[/ { skip = index($0, "[HKEY_CURRENT_USER\\Software\\Wine\\Temporary System Parameters") == 1 } !skip' >"$work/$1.hkcu"
}
reg_value() { wine reg query "$1" "${@:2}" 2>/dev/null | tr -d '\r'; }

# Windows Installer keeps its own folders and keys, which outlive every package, as on
# Windows; they are made before the first snapshot, so that only the package's remain.
for key in Features Products UpgradeCodes; do
  wine reg add "HKCU\\Software\\Microsoft\\Installer\\$key" /f >/dev/null 2>&1
done
mkdir -p "$WINEPREFIX/drive_c/windows/Installer" "$(unix_path "$app_data\\Microsoft\\Installer")"
snapshot before

# An older Torvale, made from the zip's folder as version 0.9, is installed first: the
# package must replace it, or its files and keys would outlive the uninstall below.
mkdir "$work/older"
(cd "$work/older" && unzip -q "$zip")
/usr/bin/python3 "$root/scripts/make-wxs.py" "$(echo "$work"/older/torvale-*)" 0.9 x64 "$icon" "$work/older/older.wxs"
wixl -a x64 -o "$work/older.msi" "$work/older/older.wxs"
wine msiexec /i "$(windows_path "$work/older.msi")" /qn >/dev/null 2>&1 || fail "msiexec /i of version 0.9 failed with status $?"
[ -f "$folder/torvale-run.exe" ] || fail "version 0.9 installed no torvale-run.exe"

wine msiexec /i "$msi_win" /qn >/dev/null 2>&1 || fail "msiexec /i failed with status $?"

# The process of the installed IDE in this prefix, if one runs (other prefixes may run
# theirs).
installed_ide() {
  local pid
  for pid in $(pgrep -f 'Programs.Torvale.torvale\.exe' || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then echo "$pid"; return; fi
  done
}
sleep 1
silent_started=$(installed_ide)

# The installed folder is the zip's.
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
unzip -Z1 "$zip" | grep -v '/$' | sed 's|^[^/]*/||' | sort >"$work/zipped"
diff "$work/zipped" "$work/installed" >&2 || fail "the installed files differ from the zip's (< zip, > installed)"

# The installed runner runs an example from anywhere.
status=0
out=$(cd "$work" && wine "$folder/torvale-run.exe" --timeout 20 "$local_app_data\\Programs\\Torvale\\examples\\hello.lua" 2>&1) ||
  status=$?
out=${out//$'\r'/}
[ "$status" = 0 ] && grep -qxF "Script finished." <<<"$out" &&
  grep -qxF "Primes below 50: 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47" <<<"$out" ||
  fail "the installed torvale-run.exe ran examples\\hello.lua with status $status: $out"

# The Start-menu entry and the desktop's start the installed IDE.
for entry in "$shortcut" "$desktop_shortcut"; do
  [ -f "$entry" ] || fail "no shortcut at $entry"
  # A shortcut holds its target's path in UTF-16, ASCII here.
  tr -d '\0' <"$entry" | grep -aqiF 'Programs\Torvale\torvale.exe' ||
    fail "the shortcut $entry does not start the installed torvale.exe"
done

# {key, value query, what the answer must hold}: .lua files offer Torvale, which opens
# them with the installed IDE, and its Open-with entry is named; .lua's default program
# is left unset.
cases=(
  "HKCU\\Software\\Classes\\.lua\\OpenWithProgids|/v Torvale.Script|Torvale.Script"
  "HKCU\\Software\\Classes\\Torvale.Script\\shell\\open\\command|/ve|\"$ide\" \"%1\""
  "HKCU\\Software\\Classes\\Applications\\torvale.exe\\shell\\open\\command|/ve|\"$ide\" \"%1\""
  "HKCU\\Software\\Classes\\Applications\\torvale.exe|/v FriendlyAppName|Torvale"
)
for case in "${cases[@]}"; do
  IFS='|' read -r key query expected <<<"$case"
  # shellcheck disable=SC2086
  answer=$(reg_value "$key" $query) || fail "no $key ($query) after installing"
  grep -qiF -- "$expected" <<<"$answer" || fail "$key ($query) holds no $expected: $answer"
done
answer=$(reg_value "HKCU\\Software\\Classes\\.lua" /ve || true)
! grep -qi 'torvale' <<<"$answer" || fail "installing made Torvale the default program of .lua files: $answer"

# The older package is now refused, and takes nothing away.
! wine msiexec /i "$(windows_path "$work/older.msi")" /qn >/dev/null 2>&1 || fail "version 0.9 installed over a newer one"
[ -f "$folder/torvale-run.exe" ] || fail "refusing version 0.9 took the installed files away"

wine msiexec /x "$msi_win" /qn >/dev/null 2>&1 || fail "msiexec /x failed with status $?"
trap 'rm -rf "$work"' EXIT
snapshot after
diff "$work/before.files" "$work/after.files" >&2 || fail "uninstalling left files behind or took some (< before, > after)"
diff "$work/before.hkcu" "$work/after.hkcu" >&2 || fail "uninstalling left HKEY_CURRENT_USER changed (< before, > after)"

# Installed with the basic interface (/qb), as a user who double-clicks the package sees
# it, the install ends with the IDE started (the silent one above started none).
trap 'uninstall; rm -rf "$work"' EXIT
[ -z "$silent_started" ] || fail "the silent install started Torvale"
wine msiexec /i "$msi_win" /qb >/dev/null 2>&1 || fail "msiexec /i /qb failed with status $?"
started=""
for _ in $(seq 100); do
  started=$(installed_ide)
  [ -n "$started" ] && break
  sleep 0.1
done
[ -n "$started" ] || fail "the install with /qb did not start Torvale"
kill "$started"
for _ in $(seq 100); do kill -0 "$started" 2>/dev/null || break; sleep 0.1; done
wine msiexec /x "$msi_win" /qn >/dev/null 2>&1 || fail "msiexec /x after /qb failed with status $?"
trap 'rm -rf "$work"' EXIT

echo "the installer installs for the user, runs, and uninstalls cleanly"
