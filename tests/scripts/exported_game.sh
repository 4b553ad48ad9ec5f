# The star catcher's program, however it was exported, played where Torvale never was: in
# a Wine prefix made fresh for it, started from another folder, with ALSA's default device
# recording what it plays. Its window shows the playfield, its sounds play, Escape typed
# into it ends the game, and what it prints then shows in the player's Output window, whose
# closing ends the program. Started again, Shift+F7 typed into its window halts it, which
# ends the program quietly.
#   source exported_game.sh; play_exported_game PROGRAM WORK
# PROGRAM is the program's Unix path, WORK a scratch folder; the caller has run wine_start,
# defines fail(), and calls end_exported_game when it exits.

fresh="$WINEPREFIX-fresh-export"
game_pid=""
end_exported_game() {
  [ -z "$game_pid" ] || kill "$game_pid" 2>/dev/null || true
  WINEPREFIX="$fresh" wineserver -k 2>/dev/null || true
  rm -rf "$fresh"
}

start_game() {
  (cd "$work/elsewhere" && ALSA_CONFIG_PATH="$work/asoundrc" exec wine "$work/shared/star.exe") &
  game_pid=$!
}
# Waits up to 10 s for the program to end by itself (failing with MESSAGE otherwise) and
# sets `status` to its exit status.
wait_game() {
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then fail "$1"; fi
  status=0
  wait "$game_pid" || status=$?
  game_pid=""
}
# The window of a shown top-level of that title, once Wine shows it (up to 20 s).
x_window() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

play_exported_game() {
  local program=$1
  work=$2
  mkdir -p "$work/shared" "$work/elsewhere"
  [ "$program" -ef "$work/shared/star.exe" ] || cp "$program" "$work/shared/star.exe"

  # A prefix of its own, with a desktop of its own name on the same X display.
  export WINEPREFIX="$fresh"
  # A machine under load may fail to make a new prefix: a second try starts from nothing.
  local made=""
  for _ in 1 2; do
    rm -rf "$fresh"
    wineboot -i >/dev/null 2>&1 || true
    if wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1; then
      made=yes
      break
    fi
    wineserver -k 2>/dev/null || true
  done
  [ -n "$made" ] || fail "a fresh Wine prefix could not be made"
  wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v torvalefresh /d 1280x1024 /f >/dev/null 2>&1 ||
    fail "the fresh prefix takes no desktop size"
  wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d torvalefresh /f >/dev/null 2>&1 ||
    fail "the fresh prefix takes no desktop"
  ! find "$fresh/drive_c" -iname '*torvale*' | grep -q . || fail "the fresh prefix holds Torvale's files"

  cat >"$work/asoundrc" <<CONFIG
pcm.!default { type file slave.pcm { type null } file "$work/heard.wav" format "wav" }
CONFIG
  start_game
  [ -n "$(x_window 'Star catcher')" ] || fail "the game's window did not show"
  sleep 6
  local desktop
  desktop=$(x_window 'torvalefresh - Wine desktop')
  [ -n "$desktop" ] || fail "the fresh prefix's desktop did not show"
  import -window "$desktop" "$work/playing.png" || fail "the fresh prefix's desktop could not be captured"
  # The game's window stands at (140, 60) of the desktop, its playfield navy (16, 20, 48)
  # with yellow (255, 220, 60) stars falling.
  /usr/bin/python3 - "$work/playing.png" <<'CHECK' || fail "the game's window does not show its playfield"
import subprocess, sys
raw = subprocess.run(["convert", sys.argv[1], "-crop", "400x440+145+85", "+repage", "rgb:-"],
                     check=True, capture_output=True).stdout
pixels = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
navy = sum(1 for p in pixels if p == (16, 20, 48))
yellow = sum(1 for p in pixels if abs(p[0] - 255) < 8 and abs(p[1] - 220) < 8 and abs(p[2] - 60) < 8)
print("navy", navy, "yellow", yellow)
sys.exit(0 if navy > len(pixels) // 2 and yellow > 0 else 1)
CHECK

  # Stars missed by the basket standing still play their sound.
  /usr/bin/python3 - "$work/heard.wav" <<'CHECK' || fail "the game's sounds were not heard"
import struct, sys
data = open(sys.argv[1], "rb").read()[44:]
samples = struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])
loud = sum(1 for s in samples if abs(s) > 1000)
print("samples", len(samples), "loud", loud)
sys.exit(0 if loud > 1000 else 1)
CHECK

  # Escape, typed into the game's window, ends the game; its print shows the Output window.
  # The game polls the keyboard once a frame: the key is held for a few frames.
  xdotool mousemove 340 280 click 1
  sleep 0.5
  xdotool keydown Escape
  sleep 0.1
  xdotool keyup Escape
  local output
  output=$(x_window 'Star catcher - Output')
  [ -n "$output" ] || fail "the game's print did not show the Output window"
  kill -0 "$game_pid" 2>/dev/null || fail "the program ended before its Output window was closed"
  # Its position as xdotool gives it counts the desktop's corner twice.
  eval "$(xdotool getwindowgeometry --shell "$output")"
  xdotool mousemove $((X / 2 + 60)) $((Y / 2 + 60)) click 1
  sleep 0.3
  xdotool key alt+F4
  wait_game "closing the Output window did not end the program"
  [ "$status" = 0 ] || fail "the program ended with status $status"

  start_game
  [ -n "$(x_window 'Star catcher')" ] || fail "the game's window did not show again"
  sleep 1
  xdotool mousemove 340 280 click 1
  sleep 0.5
  # Shift held as a person holds it, while the game gets to the F7 a frame later.
  xdotool keydown shift
  xdotool key F7
  sleep 0.2
  xdotool keyup shift
  wait_game "Shift+F7 did not end the program"
  [ "$status" = 2 ] || fail "the halted program ended with status $status, not 2"
  echo "the exported game runs in a fresh prefix"
}
