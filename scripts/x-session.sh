# Sourced by scripts that need a private X server: x_session_start starts Xvfb on a free
# display and openbox on it, exports DISPLAY, and records both process ids; x_session_stop
# stops exactly those processes, and x_session_kill the caller's own. Uses the caller's $work
# folder for logs.
x_session_pids=()

x_session_wait() {  # x_session_wait SECONDS COMMAND...: until the command succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.05
  done
}

x_session_start() {
  # Xvfb picks a free display and writes its number once it accepts connections.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  x_session_pids+=($!)
  x_session_wait 20 grep -q . "$work/display" || { echo "Xvfb did not start"; cat "$work/xvfb.log"; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  x_session_pids+=($!)
  x_session_wait 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
    { echo "openbox did not start"; cat "$work/openbox.log"; return 1; }
}

x_session_kill() {  # x_session_kill PID...: stops these processes, the last started first
  local pids=("$@") k pid
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do kill "${pids[k]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  return 0
}

x_session_stop() {
  x_session_kill "${x_session_pids[@]}"
  x_session_pids=()
  return 0  # the servers were stopped on purpose; their exit codes mean nothing here
}
