#!/usr/bin/env bash
# Runs the built calculator in a real X server (Xvfb) under openbox and uses it as a person
# would: types, presses Enter, copies the result; checks the window's title, size and window
# menu, and saves a screenshot. Starts its own Xvfb and openbox and stops exactly those.
# Usage: real_window.sh TALLYLINE PROBE OUTPUT_DIR
set -uo pipefail
tallyline=$1 probe=$2 out=$3
work=$(mktemp -d)
pids=()
failures=0
source "$(dirname "$0")/../../scripts/x-session.sh"

stop_all() {
  x_session_kill "${pids[@]}"
  x_session_stop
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

x_session_start || exit 1

"$tallyline" >"$work/tallyline.log" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tallyline$' | head -n1)
[[ -n "$window" ]] || { echo "the window did not appear"; cat "$work/tallyline.log"; exit 1; }

check "title" 'WM_NAME(STRING) = "Tallyline"' "$(xprop -id "$window" WM_NAME)"
# The desktop file finds the window by its X11 class, the second string of WM_CLASS.
wm_class=$(grep '^StartupWMClass=' "$(dirname "$0")/../../window/org.tallyline.Tallyline.desktop")
check "X11 class is the desktop file's StartupWMClass" "\"${wm_class#*=}\"" \
  "$(xprop -id "$window" WM_CLASS | sed 's/.*, //')"
geometry=$(xwininfo -id "$window")
check "client width" 601 "$(awk '/Width:/ {print $2}' <<<"$geometry")"
check "client height" 80 "$(awk '/Height:/ {print $2}' <<<"$geometry")"

x_session_wait 5 sh -c "xprop -id $window _NET_WM_ALLOWED_ACTIONS | grep -q MOVE"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
for action in MOVE MINIMIZE CLOSE; do
  check "window menu has $action" yes "$(grep -q "_NET_WM_ACTION_$action" <<<"$actions" && echo yes || echo no)"
done
for action in RESIZE MAXIMIZE_HORZ MAXIMIZE_VERT; do
  check "window menu has no $action" no "$(grep -q "_NET_WM_ACTION_$action" <<<"$actions" && echo yes || echo no)"
done

# The calculator's own window has the resize function cleared in its _MOTIF_WM_HINTS (field 2
# lists the functions offered once bit 0 of field 1 says the field is valid; resize is 0x2).
hints=$(xprop -id "$window" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
read -r hint_flags hint_functions _ <<<"$hints"
check "own window hints list its functions" 1 $((hint_flags & 1))
check "own window offers no resize" 0 $((hint_functions & 0x2))
check "own window offers move" 4 $((hint_functions & 0x4))

copy_result() {  # Tab to the result line, select it all and copy it; prints the clipboard
  xdotool key --clearmodifiers Tab ctrl+a ctrl+c
  sleep 0.3
  xclip -o -selection clipboard 2>/dev/null
}

xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool type --delay 2 '2*12-(-19*4*sqr(32-12))'
xdotool key Return
mkdir -p "$out"
sleep 0.3
xwd -silent -id "$window" | convert xwd:- "$out/window-screenshot.png" && echo "screenshot: $out/window-screenshot.png"
check "worked example on the clipboard" 363.8823325799681 "$(copy_result)"

# Back to the input line (Tab from the last control), replace it, and use the keypad's Enter.
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 2 '6*7'
xdotool key KP_Enter
check "keypad Enter" 42 "$(copy_result)"

# A large result pasted back into the input line gives itself again.
xdotool key --clearmodifiers Tab ctrl+a
xdotool type --delay 2 '2^100'
xdotool key Return
large=$(copy_result)
check "large result" 1.2676506002282294e30 "$large"
xdotool key --clearmodifiers Tab ctrl+a ctrl+v Return
check "large result pasted back" "$large" "$(copy_result)"

# A long text (about 100,000 characters, worth 50,000) copied from another X client, pasted
# over the input line: the line holds a window of it, and Enter evaluates all of it.
ones="(1$(printf '+1%.0s' {1..99}))"
block="($ones$(printf "+$ones%.0s" {1..99}))"
printf '(%s+%s+%s+%s+%s)' "$block" "$block" "$block" "$block" "$block" >"$work/long.txt"
xclip -selection clipboard <"$work/long.txt" 2>/dev/null &
holder=$!
pids+=($holder)
x_session_wait 10 sh -c 'xclip -o -selection clipboard | cmp -s - "$0"' "$work/long.txt"
xdotool key --clearmodifiers Tab ctrl+a ctrl+v Return
check "long pasted text" 50000 "$(copy_result)"

# A separate, resizable window: RemoveSizeCommand takes away resize and nothing else.
"$probe" >"$work/probe.log" 2>&1 &
pids+=($!)
x_session_wait 20 grep -q -E '^(ok|changed|other)' "$work/probe.log"
cat "$work/probe.log" | sed 's/^/probe: /'
check "RemoveSizeCommand removes resize only" ok "$(tail -n1 "$work/probe.log")"

# Ctrl+Q closes the window, and closing it ends the program.
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+q
check "Ctrl+Q ends the program" yes "$(x_session_wait 10 sh -c "! kill -0 ${pids[0]}" && echo yes || echo no)"

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all real-window checks passed"
