#!/usr/bin/env bash
# The window with a very long pasted input, 1 MB and 10 MB, in a private X server (Xvfb and
# openbox): paste time, idle CPU, the slowest key, Enter to result, and peak memory.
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
for megabytes in "${@:-1 10}"; do
  build-release/bench/long_input "$megabytes"
done
