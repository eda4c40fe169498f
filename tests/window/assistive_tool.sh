#!/usr/bin/env bash
# Runs the calculator with its own session bus and accessibility bus and reads, writes and
# presses Enter in it through the accessibility bus as a screen reader does
# (AssistiveToolCheck.py): on X11 in a private X server with openbox, which draws the title
# bar, or as a client of weston, which draws none, so that the window brings its own (weston
# with its X11 back end inside a private Xvfb, where xdotool presses the keys; asked for by the
# -platform option against QT_QPA_PLATFORM=xcb). Stops exactly what it started.
# Usage: assistive_tool.sh TALLYLINE x11|wayland
set -uo pipefail
tallyline=$1 platform=${2:-x11}
here=$(dirname "$0")
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
pids=()
options=()
source "$here/../../scripts/x-session.sh"
stop_all() {
  x_session_kill "${pids[@]}"
  x_session_stop
  rm -rf "$work"
}
trap stop_all EXIT
if [[ "$platform" == x11 ]]; then
  x_session_start || exit 1
else
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  x_session_wait 20 grep -q . "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 0700 "$XDG_RUNTIME_DIR"
  printf '[core]\nidle-time=0\n[input-method]\npath=\n[shell]\npanel-position=none\n' >"$work/weston.ini"
  export WAYLAND_DISPLAY=tallyline-a11y-$$
  weston -c "$work/weston.ini" --backend=x11-backend.so --width=800 --height=600 \
    --socket="$WAYLAND_DISPLAY" >"$work/weston.log" 2>&1 &
  pids+=($!)
  x_session_wait 20 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ||
    { echo "weston did not start"; cat "$work/weston.log"; exit 1; }
  # The command line's platform option wins over the environment's, as Qt has it.
  export QT_QPA_PLATFORM=xcb
  options=(-platform wayland)
fi
# Asking for the accessibility bus starts it, as a service of this session's bus, which ends
# with the session.
x_session_wait 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$tallyline" "${options[@]}" >"$work/tallyline.log" 2>&1 &
pids+=($!)
if [[ "$platform" == x11 ]]; then
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tallyline$' | head -n1)
  [[ -n "$window" ]] || { echo "the window did not appear"; cat "$work/tallyline.log"; exit 1; }
  enter=(xdotool key --window "$window" Return)
  bar=desktop
else
  # weston gives the new window the keyboard; the keys reach weston under the pointer.
  xdotool mousemove 790 590
  enter=(xdotool key Return)
  bar=own
fi
/usr/bin/python3 "$here/AssistiveToolCheck.py" "$bar" "${enter[@]}" ||
  { echo "the calculator's log:"; tail -5 "$work/tallyline.log"; exit 1; }
