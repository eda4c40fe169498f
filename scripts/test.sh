#!/usr/bin/env bash
# Runs the whole test suite on a fresh Debian 12 machine: installs what is missing, builds
# Tallyline normally and with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every
# test of both builds (the window's offscreen suites in a sanitizer build of their own). The
# window tests start and stop their own X server. Then checks the installed library and the
# Debian packages (scripts/package-test.sh) and fuzzes for a while. Before the builds: the format
# and clang-tidy checks; after them: the core and its tests with clang and libc++, the core and
# its tests on four more platforms with their results compared digit for digit
# (scripts/platforms.sh), the tests of separate instances on several threads under
# ThreadSanitizer, and the core taken by another project as a subproject
# (scripts/library-test.sh). Warnings are errors in every build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}

bash scripts/install-deps.sh

echo "== format and clang-tidy"
bash scripts/format.sh --check
bash scripts/tidy.sh

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYLINE_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTALLYLINE_SANITIZE=ON \
  -DTALLYLINE_WINDOW=OFF -DTALLYLINE_WERROR=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== the window's offscreen tests with the sanitizers (Qt's own caches count as leaks, so no leak check)"
cmake -S . -B build-sanitize-window -DCMAKE_BUILD_TYPE=Debug -DTALLYLINE_SANITIZE=ON \
  -DTALLYLINE_WERROR=ON >/dev/null
cmake --build build-sanitize-window -j "$jobs" --target window_tests expression_line_tests \
  input_line_fault_tests line_parity_tests line_random_tests title_bar_tests
# The parity suite's scenarios only: every standard key at four lengths takes minutes here.
for suite in window_tests expression_line_tests input_line_fault_tests title_bar_tests \
  "line_parity_tests scenarios undoAcrossLengths" line_random_tests; do
  # shellcheck disable=SC2086  # the suite's name and its test functions
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    QT_QPA_PLATFORM=offscreen build-sanitize-window/tests/$suite
done

echo "== the core and its tests with clang and libc++ (GoogleTest built with libc++ first)"
gtest=$root/build-libcxx-gtest
CC=clang CXX=clang++ cmake -S /usr/src/googletest -B "$gtest/build" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_GMOCK=OFF -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_INSTALL_PREFIX="$gtest/prefix" >/dev/null
cmake --build "$gtest/build" -j "$jobs" >/dev/null
cmake --install "$gtest/build" >/dev/null
cmake --preset libcxx -DCMAKE_PREFIX_PATH="$gtest/prefix" >/dev/null
cmake --build build-libcxx -j "$jobs"
ctest --test-dir build-libcxx --output-on-failure -j "$jobs"

echo "== the core and its tests on 32-bit x86, arm64, s390x and Windows, and their digits against x86-64's"
bash scripts/platforms.sh

echo "== separate instances on several threads, with ThreadSanitizer"
cmake --preset tsan >/dev/null
cmake --build build-tsan -j "$jobs" --target thread_tests
TSAN_OPTIONS=halt_on_error=1 build-tsan/tests/thread_tests

echo "== the core as another project takes it"
bash scripts/library-test.sh

echo "== the installed library, its examples and the Debian packages"
bash scripts/package-test.sh

if [[ -x "$root/scripts/fuzz.sh" ]]; then
  echo "== bounded fuzzing"
  bash "$root/scripts/fuzz.sh"
fi
