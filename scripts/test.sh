#!/usr/bin/env bash
# Runs the whole test suite on a fresh Debian 12 machine: installs what is missing, builds
# Tallyline normally and with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every
# test of both builds (the window's offscreen suites in a sanitizer build of their own). The
# window tests start and stop their own X server. Then checks the installed library and the
# Debian packages (scripts/package-test.sh) and fuzzes for a while.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTALLYLINE_SANITIZE=ON \
  -DTALLYLINE_WINDOW=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== the window's offscreen tests with the sanitizers (Qt's own caches count as leaks, so no leak check)"
cmake -S . -B build-sanitize-window -DCMAKE_BUILD_TYPE=Debug -DTALLYLINE_SANITIZE=ON >/dev/null
cmake --build build-sanitize-window -j "$jobs" --target window_tests expression_line_tests
for suite in window_tests expression_line_tests; do
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    QT_QPA_PLATFORM=offscreen "build-sanitize-window/tests/$suite"
done

echo "== the installed library, its examples and the Debian packages"
bash scripts/package-test.sh

if [[ -x "$root/scripts/fuzz.sh" ]]; then
  echo "== bounded fuzzing"
  bash "$root/scripts/fuzz.sh"
fi
