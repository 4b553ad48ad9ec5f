# Wine and X for running the Windows programs: a prefix of our own in the cache, an
# Xvfb display when there is none, and one wineserver kept alive through a session so
# every program starts fast.
export WINEPREFIX="$TORVALE_CACHE/wine"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

wine_start() {
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 90 130); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    TORVALE_XVFB_PID=$!
    trap 'kill $TORVALE_XVFB_PID 2>/dev/null || true' EXIT
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    say "creating the Wine prefix"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
  fi
  wineserver -p60 >/dev/null 2>&1 || true
  # Every program runs inside Wine's virtual desktop: with no window manager on the X
  # server, Wine would otherwise wait two seconds for one at each DestroyWindow.
  if [ ! -f "$WINEPREFIX/.torvale-desktop" ]; then
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
    touch "$WINEPREFIX/.torvale-desktop"
  fi
}
