#!/usr/bin/env bash
# Runs the calculator in a private X server with its own session bus and accessibility bus,
# reads and writes it through the accessibility bus (AssistiveToolCheck.py), then presses
# Enter and requires the result of the text the tool set. Stops exactly what it started.
# Usage: assistive_tool.sh TALLYLINE
set -uo pipefail
tallyline=$1
here=$(dirname "$0")
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  exec dbus-run-session -- bash "$0" "$@"
fi
work=$(mktemp -d)
pids=()
source "$here/../../scripts/x-session.sh"
stop_all() {
  x_session_kill "${pids[@]}"
  x_session_stop
  rm -rf "$work"
}
trap stop_all EXIT
x_session_start || exit 1
# Asking for the accessibility bus starts it, as a service of this session's bus, which ends
# with the session.
x_session_wait 10 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$tallyline" >"$work/tallyline.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tallyline$' | head -n1)
[[ -n "$window" ]] || { echo "the window did not appear"; cat "$work/tallyline.log"; exit 1; }
/usr/bin/python3 "$here/AssistiveToolCheck.py" || exit 1
xdotool key --window "$window" Return
sleep 0.5
result=$(/usr/bin/python3 "$here/AssistiveToolCheck.py" result)
if [[ "$result" != 4 ]]; then
  echo "FAILED: Enter after the tool set 2+2: expected 4, got '$result'"
  exit 1
fi
echo "ok: Enter evaluates the text the tool set"
