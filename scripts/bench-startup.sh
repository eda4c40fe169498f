#!/usr/bin/env bash
# Measures Tallyline's start-up time and resident memory against a bare Qt 6 window with the
# same controls, interleaved in one run under Xvfb and openbox. Usage: bench-startup.sh [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_BENCH=ON -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target tallyline bare_window measure_startup >/dev/null
work=$(mktemp -d)
source scripts/x-session.sh
trap 'x_session_stop; rm -rf "$work"' EXIT
x_session_start
build-release/bench/measure_startup "${1:-30}" Tallyline build-release/window/tallyline \
  Bare build-release/bench/bare_window
