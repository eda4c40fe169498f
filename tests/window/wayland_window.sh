#!/usr/bin/env bash
# Runs the built calculator as a Wayland client of a real compositor: weston, with its X11
# back end inside a private Xvfb, so that xdotool can move the pointer and type. Checks the
# app id and the fixed size the window announces, that Enter evaluates, that the maximise
# request of Qt's own title bar and a double click on it leave the window alive and back at
# its fixed size, and that Ctrl+Q ends the program with status 0. Starts its own Xvfb and
# weston and stops exactly those.
# Usage: wayland_window.sh TALLYLINE OUTPUT_DIR
set -uo pipefail
tallyline=$1 out=$2
work=$(mktemp -d)
pids=()
failures=0
source "$(dirname "$0")/../../scripts/x-session.sh"

stop_all() {
  local k
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do kill "${pids[k]}" 2>/dev/null; done
  for k in "${pids[@]}"; do wait "$k" 2>/dev/null; done
  rm -rf "$work"
}
trap stop_all EXIT

check() {  # check NAME EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
  fi
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
x_session_wait 20 grep -q . "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
# No panel, whose launcher a stray click would start, no on-screen keyboard over the window, and
# a plain background to find the window on.
printf '[core]\nidle-time=0\n[input-method]\npath=\n[shell]\npanel-position=none\nbackground-color=0xff305070\n' >"$work/weston.ini"
socket=tallyline-test-$$
weston -c "$work/weston.ini" --backend=x11-backend.so --width=800 --height=600 \
  --socket="$socket" >"$work/weston.log" 2>&1 &
pids+=($!)
x_session_wait 20 test -S "$XDG_RUNTIME_DIR/$socket" || { echo "weston did not start"; cat "$work/weston.log"; exit 1; }

WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$tallyline" \
  >"$work/tallyline.log" 2>&1 &
app=$!
pids+=($app)

shot() { xwd -silent -root | convert xwd:- -crop 800x600+0+0 +repage "$work/shot.png"; }
# The client area is found by the "Result" caption's grey, RGB 192 192 192: its inside (the
# caption has a one-pixel border) starts one pixel right of and 41 pixels below the client's
# top left corner.
find_window() {
  shot
  read -r width height left top < <(convert "$work/shot.png" -fill white +opaque 'rgb(192,192,192)' \
    -trim -format '%w %h %X %Y' info:- 2>/dev/null)
  [[ "$width" == 599 && "$height" == 15 ]] || return 1
  left=$((${left#+} - 1)) top=$((${top#+} - 41))
}
# Yellow pixels of the result line: its text.
result_pixels() {
  shot
  convert "$work/shot.png" -crop "595x18+$((left + 3))+$((top + 59))" +repage \
    -fx 'r > 0.6 && g > 0.6 && b < 0.4' -format '%[fx:round(mean * w * h)]' info:-
}
alive() { kill -0 "$app" 2>/dev/null && echo yes || echo no; }
log_has() { grep -c -F "$1" "$work/tallyline.log" | sed 's/^0$/no/; s/^[1-9][0-9]*$/yes/'; }
# weston follows the pointer once it has entered weston's X window: it comes in from outside.
click_at() {  # click_at X Y [REPEAT]
  xdotool mousemove 900 700
  sleep 0.2
  xdotool mousemove "$(($1 - 3))" "$(($2 + 2))"
  sleep 0.2
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click --repeat "${3:-1}" --delay 120 1
}

find_window_waiting() { local k; for ((k = 0; k < 100; k++)); do find_window && return 0; sleep 0.2; done; return 1; }
find_window_waiting || { echo "FAILED: no window appeared"; cat "$work/tallyline.log" | tail -20; exit 1; }
echo "window at $left,$top"

check "app id is the desktop file's ID" yes "$(log_has 'set_app_id("org.tallyline.Tallyline")')"
check "minimum size 601 by 80" yes "$(log_has 'set_min_size(601, 80)')"
check "maximum size 601 by 80" yes "$(log_has 'set_max_size(601, 80)')"
check "title" yes "$(log_has 'set_title("Tallyline")')"

check "empty result line" 0 "$(result_pixels)"
click_at "$((left + 300))" "$((top + 25))"
xdotool type --delay 20 '6*7'
xdotool key Return
x_session_wait 5 sh -c '[ "$("$0")" -gt 20 ]' result_pixels 2>/dev/null
check "Enter shows a result" yes "$( (($(result_pixels) > 20)) && echo yes || echo no)"

# Qt's own title bar draws a maximise button, whatever the window's flags say: its button is
# the second from the right, 37 pixels left of the client's right edge, in the title bar above.
before=$(grep -c 'configure(' "$work/tallyline.log")
click_at "$((left + 601 - 37))" "$((top - 15))"
sleep 2
check "maximise button: asked the compositor" yes "$(log_has 'set_maximized()')"
check "maximise button: came back to normal" yes "$(log_has 'unset_maximized()')"
check "maximise button: the window lives" yes "$(alive)"
check "maximise button: the window is back at its place and size" yes "$(find_window && echo yes || echo no)"
check "maximise button: fixed again" "set_max_size(601, 80)" "$(grep -o 'set_max_size([0-9]*, [0-9]*)' "$work/tallyline.log" | tail -n1)"
echo "configure events during the maximise request: $(($(grep -c 'configure(' "$work/tallyline.log") - before))"

# A double click on the title bar.
click_at "$((left + 200))" "$((top - 15))" 2
sleep 1.5
check "double click on the title: the window lives" yes "$(alive)"
check "double click on the title: the window keeps its size" yes "$(find_window && echo yes || echo no)"

# It still evaluates, then Ctrl+Q ends it with status 0.
click_at "$((left + 300))" "$((top + 25))"
xdotool key ctrl+a type --delay 20 '1/0'
xdotool key Return
sleep 0.5
mkdir -p "$out" && cp "$work/shot.png" "$out/wayland-screenshot.png"
# Ctrl+Q is sent again only if weston never handed the first one to the window (a lost X event
# of the test's own, not the program's fault); a key that arrived must end the program.
keys() { grep -c 'wl_keyboard@[0-9]*\.key(' "$work/tallyline.log"; }
sent=$(keys)
xdotool key ctrl+q
if ! x_session_wait 5 sh -c "! kill -0 $app" && (($(keys) == sent)); then
  echo "Ctrl+Q did not reach the window; sending it again"
  xdotool key ctrl+q
fi
if x_session_wait 10 sh -c "! kill -0 $app"; then
  wait "$app"
  check "Ctrl+Q ends the program with status 0" 0 "$?"
else
  check "Ctrl+Q ends the program with status 0" "ended" "still running"
fi
if grep -q -i 'error' "$work/tallyline.log"; then
  echo "the client log reports an error:"
  grep -i 'error' "$work/tallyline.log" | head -5
  failures=$((failures + 1))
fi

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all Wayland checks passed"
