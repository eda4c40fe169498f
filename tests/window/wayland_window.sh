#!/usr/bin/env bash
# Runs the built calculator as a Wayland client of a real compositor: weston, with its X11
# back end inside a private Xvfb, so that xdotool can move the pointer and type. weston draws
# no title bars, so the window brings its own: the test checks that bar (icon, caption,
# minimise and close buttons, no maximise button: no click or double click anywhere on it ever
# asks for the maximised state), its system menu, that dragging it asks for a move, the app id,
# the fixed size (a 601 by 80 client under the bar), that Enter evaluates, that the minimise
# button asks to minimise, that Alt+Space opens the menu, and that the close button, Ctrl+Q and
# Alt+F4 end the program with status 0.
# Starts its own Xvfb, weston and calculators and stops exactly those.
# Usage: wayland_window.sh TALLYLINE OUTPUT_DIR
set -uo pipefail
tallyline=$1 out=$2
work=$(mktemp -d)
pids=()
failures=0
source "$(dirname "$0")/../../scripts/x-session.sh"

stop_all() {
  x_session_kill "${pids[@]}"
  rm -rf "$work"
}
trap stop_all EXIT

check() {  # check NAME EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAILED: $1: expected '$2', got '$3'"
    failures=$((failures + 1))
    # The screen as the last look at it saw it, for the test's output.
    mkdir -p "$out" && [[ -f "$work/shot.png" ]] && cp "$work/shot.png" "$out/wayland-failed-$failures.png"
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

log=
app=
start_app() {  # start_app NAME: a new calculator, its client log in $log, its PID in $app
  log=$work/$1.log
  WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client "$tallyline" \
    >"$log" 2>&1 &
  app=$!
  pids+=($app)
}

shot() { xwd -silent -root | convert xwd:- -crop 800x600+0+0 +repage "$work/shot.png"; }
# The client area is found by the "Result" caption's grey, RGB 192 192 192: its inside (the
# caption has a one-pixel border) starts one pixel right of and 41 pixels below the client's
# top left corner (grey runs narrower than 60 pixels, such as a button's glyph, are no part of
# it). The title bar is the 30 pixels above the client.
find_window() {
  shot
  read -r width height left top < <(convert "$work/shot.png" -fill white +opaque 'rgb(192,192,192)' \
    -negate -morphology Open rectangle:60x1 -negate -trim -format '%w %h %X %Y' info:- 2>/dev/null)
  [[ "$width" == 599 && "$height" == 15 ]] || return 1
  left=$((${left#+} - 1)) top=$((${top#+} - 41))
}
# Yellow pixels of the result line: its text.
result_pixels() {
  shot
  convert "$work/shot.png" -crop "595x18+$((left + 3))+$((top + 59))" +repage \
    -fx 'r > 0.6 && g > 0.6 && b < 0.4' -format '%[fx:round(mean * w * h)]' info:-
}
# The window's whole extent on the screen: everything that is not weston's background.
window_extent() {
  convert "$work/shot.png" -crop "681x190+$((left - 40))+$((top - 70))" +repage -fill white -opaque 'rgb(48,80,112)' -fill black +opaque white \
    -negate -trim -format '%w x %h' info:- 2>/dev/null
}
# Pixels of the bar's own background in the 30 rows above the client: the window colour of the
# application palette, Qt's own (RGB 239, 239, 239) under weston, which has no desktop theme.
bar_pixels() {
  convert "$work/shot.png" -crop "601x30+$left+$((top - 30))" +repage \
    -fill white +opaque 'rgb(239,239,239)' -fill black -opaque 'rgb(239,239,239)' \
    -negate -format '%[fx:round(mean * w * h)]' info:-
}
alive() { kill -0 "$app" 2>/dev/null && echo yes || echo no; }
log_count() { grep -c -E "$1" "$log"; }
log_has() { grep -c -F "$1" "$log" | sed 's/^0$/no/; s/^[1-9][0-9]*$/yes/'; }
# weston follows the pointer once it has entered weston's X window: it comes in from outside.
click_at() {  # click_at X Y [REPEAT [BUTTON]]
  xdotool mousemove 900 700
  sleep 0.2
  xdotool mousemove "$(($1 - 3))" "$(($2 + 2))"
  sleep 0.2
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click --repeat "${3:-1}" --delay 120 "${4:-1}"
}
# A click once the pointer is inside weston already.
quick_click() {  # quick_click X Y REPEAT
  xdotool mousemove "$1" "$2"
  sleep 0.1
  xdotool click --repeat "$3" --delay 120 1
  sleep 0.15
}
popups() { log_count 'get_popup\('; }
popups_gone() { log_count 'xdg_popup@[0-9]+\.destroy\('; }
ended_with() {  # ended_with SECONDS: the exit status, or "still running"
  if x_session_wait "$1" sh -c "! kill -0 $app"; then
    wait "$app"
    echo "$?"
  else
    echo "still running"
  fi
}
no_errors() {
  if grep -q -i 'error' "$log"; then
    echo "FAILED: the client log $1 reports an error:"
    grep -i 'error' "$log" | head -5
    failures=$((failures + 1))
  fi
}

find_window_waiting() { local k; for ((k = 0; k < 100; k++)); do find_window && return 0; sleep 0.2; done; return 1; }
start_app main
find_window_waiting || { echo "FAILED: no window appeared"; tail -20 "$log"; exit 1; }
echo "window at $left,$top"
bar_y=$((top - 15))

check "app id is the desktop file's ID" yes "$(log_has 'set_app_id("org.tallyline.Tallyline")')"
check "title" yes "$(log_has 'set_title("Tallyline")')"
check "minimum size: the client's 601 by 80 and the bar's 30" yes "$(log_has 'set_min_size(601, 110)')"
check "maximum size: the same" yes "$(log_has 'set_max_size(601, 110)')"
check "the surface is the bar and the client, without Qt's frame" yes \
  "$(log_has 'set_window_geometry(0, 0, 601, 110)')"
check "on the screen: 601 by 110, a 601 by 80 client under the bar" "601 x 110" "$(window_extent)"
check "the bar of our own is above the client" yes "$( (($(bar_pixels) > 601 * 30 / 2)) && echo yes || echo no)"

check "empty result line" 0 "$(result_pixels)"
click_at "$((left + 300))" "$((top + 25))"
xdotool type --delay 20 '6*7'
xdotool key Return
x_session_wait 5 sh -c '[ "$("$0")" -gt 20 ]' result_pixels 2>/dev/null
check "Enter shows a result" yes "$( (($(result_pixels) > 20)) && echo yes || echo no)"

# The system menu: a right click on the caption, a click on the icon; Escape closes it.
before=$(popups)
click_at "$((left + 300))" "$bar_y" 1 3
x_session_wait 3 sh -c "[ \$(grep -c -E 'get_popup\\(' '$log') -gt $before ]"
check "right click on the bar opens the system menu" yes "$( (($(popups) > before)) && echo yes || echo no)"
xdotool key Escape
x_session_wait 3 sh -c "[ \$(grep -c -E 'xdg_popup@[0-9]+\\.destroy\\(' '$log') -gt $(popups_gone) ]"
before=$(popups)
click_at "$((left + 15))" "$bar_y"
x_session_wait 3 sh -c "[ \$(grep -c -E 'get_popup\\(' '$log') -gt $before ]"
check "a click on the icon opens the system menu" yes "$( (($(popups) > before)) && echo yes || echo no)"
xdotool key Escape
sleep 0.5

# Every spot of the bar between the icon and the minimise button, clicked and double-clicked,
# on three rows: no maximise request, no move, the window stays where it is.
moves=$(log_count 'xdg_toplevel@[0-9]+\.move\(')
click_at "$((left + 40))" "$bar_y"
for y in $((top - 27)) $bar_y $((top - 3)); do
  for ((x = left + 40; x <= left + 540; x += 75)); do
    quick_click "$x" "$y" 1
    quick_click "$x" "$y" 2
  done
done
sleep 1
check "clicks on the bar: never a maximise request" 0 "$(log_count 'set_maximized\(')"
check "clicks on the bar: no move request" "$moves" "$(log_count 'xdg_toplevel@[0-9]+\.move\(')"
check "clicks on the bar: the window lives" yes "$(alive)"
old="$left,$top"
check "clicks on the bar: the window keeps its place and size" "yes $old" \
  "$(find_window && echo yes "$left,$top" || echo no)"

# A drag on the bar asks the compositor to move the window, and weston moves it.
xdotool mousemove "$((left + 300))" "$bar_y"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove "$((left + 300 - step * 5))" "$((bar_y + step * 5))"
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1
sleep 0.5
check "a drag on the bar asks for a move" yes "$( (($(log_count 'xdg_toplevel@[0-9]+\.move\(') > moves)) && echo yes || echo no)"
find_window
check "the dragged window is elsewhere" yes "$([[ "$left,$top" != "$old" ]] && echo yes || echo no)"
echo "window now at $left,$top"

# It still evaluates, then Ctrl+Q ends it with status 0.
click_at "$((left + 300))" "$((top + 25))"
xdotool key ctrl+a type --delay 20 '1/0'
xdotool key Return
sleep 0.5
check "Enter still shows a result" yes "$( (($(result_pixels) > 20)) && echo yes || echo no)"
mkdir -p "$out" && cp "$work/shot.png" "$out/wayland-screenshot.png"
check "never a maximise request" 0 "$(log_count 'set_maximized\(')"
# Ctrl+Q is sent again only if weston never handed the first one to the window (a lost X event
# of the test's own, not the program's fault); a key that arrived must end the program.
keys() { grep -c 'wl_keyboard@[0-9]*\.key(' "$log"; }
sent=$(keys)
xdotool key ctrl+q
if ! x_session_wait 5 sh -c "! kill -0 $app" && (($(keys) == sent)); then
  echo "Ctrl+Q did not reach the window; sending it again"
  xdotool key ctrl+q
fi
check "Ctrl+Q ends the program with status 0" 0 "$(ended_with 10)"
no_errors main

# Under the bar of its own, Alt+Space opens the window menu and Alt+F4 ends a new calculator
# with status 0, the keys pressed with the focus in its input line.
gone() { ! find_window; }
x_session_wait 5 gone
start_app keys
find_window_waiting || { echo "FAILED: no window for the keys appeared"; tail -20 "$log"; exit 1; }
click_at "$((left + 300))" "$((top + 25))"
before=$(popups)
xdotool key alt+space
x_session_wait 3 sh -c "[ \$(grep -c -E 'get_popup\\(' '$log') -gt $before ]"
check "Alt+Space opens the window menu" yes "$( (($(popups) > before)) && echo yes || echo no)"
xdotool key Escape
x_session_wait 3 sh -c "[ \$(grep -c -E 'xdg_popup@[0-9]+\\.destroy\\(' '$log') -gt $(popups_gone) ]"
xdotool key alt+F4
check "Alt+F4 ends the program with status 0" 0 "$(ended_with 10)"
no_errors keys

# The close button, the rightmost, ends a new calculator with status 0, once the last one's
# window has gone from the screen.
x_session_wait 5 gone
start_app close
find_window_waiting || { echo "FAILED: no second window appeared"; tail -20 "$log"; exit 1; }
click_at "$((left + 601 - 15))" "$((top - 15))"
check "the close button ends the program with status 0" 0 "$(ended_with 10)"
check "close: never a maximise request" 0 "$(log_count 'set_maximized\(')"
no_errors close

# The minimise button, left of it, asks the compositor to minimise a third one.
x_session_wait 5 gone
start_app minimise
find_window_waiting || { echo "FAILED: no third window appeared"; tail -20 "$log"; exit 1; }
click_at "$((left + 601 - 43))" "$((top - 15))"
x_session_wait 3 grep -q 'set_minimized(' "$log"
check "the minimise button asks to minimise" yes "$(log_has 'set_minimized()')"
check "minimised: the window lives" yes "$(alive)"
check "minimise: never a maximise request" 0 "$(log_count 'set_maximized\(')"
no_errors minimise

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all Wayland checks passed"
