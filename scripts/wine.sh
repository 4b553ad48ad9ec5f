# Wine and X for running the Windows programs: a prefix of our own in the cache, an
# Xvfb display when there is none, and one wineserver kept alive through a session so
# every program starts fast.
# The screen's DPI is the prefix's (the LogPixels value wine_start sets): 96, 100 %, in the
# prefix itself; any other, such as 144 for 150 %, in a prefix of its own beside it, so
# the two never mix. TORVALE_DPI chooses for a whole command.
wine_dpi() {
  TORVALE_DPI=$1
  local base="${TORVALE_WINEPREFIX:-$TORVALE_CACHE/wine}"
  if [ "$1" = 96 ]; then export WINEPREFIX="$base"; else export WINEPREFIX="$base-dpi$1"; fi
}
wine_dpi "${TORVALE_DPI:-96}"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# One X display serves every run: Wine's processes share one wineserver, which cannot
# serve windows on two X servers at once. It is left running for the next command,
# except under CI, where nothing may outlive the run. TORVALE_DISPLAY_NUMBER chooses
# another, for a second checkout whose tests run at the same time.
TORVALE_DISPLAY_NUMBER=${TORVALE_DISPLAY_NUMBER:-77}

# Wine takes its Windows locale and the character set of Unix file names alike from
# LC_ALL: in a locale glibc lacks it can name no file outside ASCII. The locales the tests
# run in are built once into the cache, and found there beside the system's.
wine_locales() {
  local dir="$TORVALE_CACHE/locale" name tmp
  for name in en_US ru_RU ja_JP; do
    [ -d "$dir/$name.UTF-8" ] && continue
    mkdir -p "$dir"
    # Built aside and moved in whole: set-ups of other checkouts share the cache.
    tmp=$(mktemp -d "$dir/.$name.XXXXXX")
    localedef -i "$name" -f UTF-8 "$tmp/$name.UTF-8" >/dev/null 2>&1 || true
    [ -d "$tmp/$name.UTF-8" ] && mv -T "$tmp/$name.UTF-8" "$dir/$name.UTF-8" 2>/dev/null || true
    rm -rf "$tmp"
  done
  export LOCPATH="$dir:/usr/lib/locale"
}

wine_start() {
  wine_locales
  if [ -z "${DISPLAY:-}" ]; then
    local n=$TORVALE_DISPLAY_NUMBER
    if ! pgrep -f "Xvfb :$n " >/dev/null 2>&1; then
      rm -f "/tmp/.X$n-lock" "/tmp/.X11-unix/X$n"
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      if [ "${CI:-}" = true ]; then
        TORVALE_XVFB_PID=$!
        trap 'kill $TORVALE_XVFB_PID 2>/dev/null || true' EXIT
      fi
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    fi
    export DISPLAY=":$n"
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "creating the Wine prefix"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
  fi
  wineserver -p60 >/dev/null 2>&1 || true
  # Wine's own background processes (services, device drivers, the desktop) start with
  # the first program after the server and keep that program's standard streams until the
  # server ends, a minute after the last program: a caller reading our output to its end
  # through a pipe would wait for them. A program on none of the caller's streams starts
  # them first (a tenth of a second when they run already).
  wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  # A program that crashes prints its backtrace and ends, instead of waiting for someone
  # to close a crash dialog on a screen nobody sees.
  if [ ! -f "$WINEPREFIX/.no-crash-dialog" ]; then
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    touch "$WINEPREFIX/.no-crash-dialog"
  fi
  if [ "$(cat "$WINEPREFIX/.dpi" 2>/dev/null)" != "$TORVALE_DPI" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TORVALE_DPI" /f >/dev/null 2>&1
    echo "$TORVALE_DPI" >"$WINEPREFIX/.dpi"
  fi
  # Every program of the prefix runs inside a virtual desktop of Wine's, named after the
  # display: with no window manager on the X server, Wine would otherwise wait two seconds
  # for one whenever a window is hidden, so each script window's destruction would cost
  # two seconds. As the prefix's default desktop it serves a program however it starts:
  # through scripts/wine-run, as ctest's emulator, by plain `wine`, or from another program.
  local desktop="torvale${DISPLAY//[^0-9]/_}"
  if [ "$(cat "$WINEPREFIX/.default-desktop" 2>/dev/null)" != "$desktop" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop" /d 1280x1024 /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d "$desktop" /f >/dev/null 2>&1
    echo "$desktop" >"$WINEPREFIX/.default-desktop"
  fi
}
