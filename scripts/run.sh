#!/usr/bin/env bash
# Builds Tallyline (installing what is missing on Debian 12) and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --run
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target tallyline

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): there is no window to see here. Run scripts/test.sh, which drives the window in its own X server, or see the README for evaluating expressions without a window." >&2
  exit 1
fi
exec build-release/window/tallyline
