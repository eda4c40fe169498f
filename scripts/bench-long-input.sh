#!/usr/bin/env bash
# The window with a very long pasted input, 1 MB and 10 MB, in a private X server (Xvfb and
# openbox): paste time, idle CPU, the slowest key, Enter to result, and peak memory; once with
# the text on the calculator's own clipboard, once held by another X client.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --bench
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_BENCH=ON -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target long_input >/dev/null
work=$(mktemp -d)
source scripts/x-session.sh
trap 'x_session_stop; rm -rf "$work"' EXIT
x_session_start
echo "== long input in the window ($(date -u +%Y-%m-%d))"
for megabytes in ${@:-1 10}; do
  build-release/bench/long_input "$megabytes"
  # The same text held by another X client, as when it is copied from an editor.
  build-release/bench/long_input "$megabytes" --print >"$work/text"
  xclip -selection clipboard <"$work/text" 2>/dev/null &
  holder=$!
  x_session_wait 10 sh -c 'xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q STRING'
  build-release/bench/long_input "$megabytes" --from-x
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
done
