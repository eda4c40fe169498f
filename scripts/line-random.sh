#!/usr/bin/env bash
# A long run of the input line's random comparison with a plain text field, offscreen and in a
# private X server (Xvfb and openbox). Usage: line-random.sh [COUNT] [FIRST-SEED]; texts of
# 100,000 characters are among the starts. Builds tests/line_random_tests in build/ first.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10000}
seed=${2:-1}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYLINE_WERROR=ON >/dev/null
cmake --build build -j "${JOBS:-6}" --target line_random_tests >/dev/null
export LINE_RANDOM_SEQUENCES=$count LINE_RANDOM_SEED=$seed LINE_RANDOM_LONG=1 LINE_RANDOM_FAILURES=20
status=0
echo "== offscreen"
QT_QPA_PLATFORM=offscreen build/tests/line_random_tests randomSequences || status=1
echo "== xcb"
bash tests/window/in_x_session.sh build/tests/line_random_tests randomSequences || status=1
exit "$status"
