#!/bin/sh
# Runs a test program on an X display of its own. The keyboard focus is one per display: window
# tests sharing a display would take it from each other and their keys would go astray.
dir=$(mktemp -d) || exit 1
# -noreset: a server that starts afresh when its last client leaves drops the connections still
# being set up, such as the test's next one.
# Its output goes nowhere: ctest waits for the test's output to close, so a server still ending
# would hold the test.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$dir/pantalla" >/dev/null 2>&1 &
xvfb=$!
gestor=
# A process that does not end on being asked is killed after 5 s.
terminar() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || return 0
  n=50
  while kill -0 "$1" 2>/dev/null && [ $n -gt 0 ]; do n=$((n - 1)); sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
trap 'terminar "$gestor"; terminar "$xvfb"; rm -rf "$dir"' EXIT
# Up to 60 s for Xvfb to name its display; its own failure ends the wait at once.
intentos=1200
while [ ! -s "$dir/pantalla" ]; do
  kill -0 $xvfb 2>/dev/null || { echo "Xvfb no arrancó" >&2; exit 1; }
  intentos=$((intentos - 1))
  [ $intentos -gt 0 ] || { echo "Xvfb no dio su pantalla en 60 s" >&2; exit 1; }
  sleep 0.05
done
# KUVO_PRUEBAS_GESTOR names a window manager (openbox) to run on the display first: the
# keyboard moves otherwise with one, and the same tests run under it.
if [ -n "${KUVO_PRUEBAS_GESTOR:-}" ]; then
  DISPLAY=":$(head -n 1 "$dir/pantalla")" $KUVO_PRUEBAS_GESTOR >/dev/null 2>&1 &
  gestor=$!
  # Up to 10 s for it to take the screen: a managed display names its manager on the root window.
  intentos=200
  until DISPLAY=":$(head -n 1 "$dir/pantalla")" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 $gestor 2>/dev/null || { echo "$KUVO_PRUEBAS_GESTOR no arrancó" >&2; exit 1; }
    intentos=$((intentos - 1))
    [ $intentos -gt 0 ] || { echo "$KUVO_PRUEBAS_GESTOR no tomó la pantalla en 10 s" >&2; exit 1; }
    sleep 0.05
  done
fi
# No session bus either: libVLC's screensaver inhibitor would otherwise start dbus-launch on
# this display, which can hang the video output and with it the playback.
DISPLAY=":$(head -n 1 "$dir/pantalla")" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/sin-bus" "$@"
exit $?
