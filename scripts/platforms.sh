#!/usr/bin/env bash
# The core and its tests on four platforms besides x86-64, each built with its own compiler's
# defaults and only what Tallyline's build sets (cmake/platforms/NAME.cmake): 32-bit x86 (g++
# -m32, run natively), arm64 (aarch64 g++, run by qemu-user), s390x (big-endian; clang with the
# s390x cross libraries, run by qemu-user) and 64-bit Windows (mingw-w64, run by wine). For each:
# GoogleTest built for it, the core's tests run under its emulator, and the calculator's results
# on random expressions compared with x86-64's, digit for digit (tests/platforms/
# ExpressionDigits.cpp): a difference is shrunk and printed with its seed and fails the run,
# except where the platform's math library (32-bit x86's glibc, Windows') decides other last
# digits for ^ and the functions than x86-64's glibc, by a few units in the last place: those
# are printed as the platform's own and counted.
# Usage: platforms.sh [PLATFORM...]   (default: i386 arm64 s390x windows)
# PLATFORM_EXPRESSIONS: random expressions a platform (default 3000); PLATFORM_SEED: the seed
# to replay (default: a fresh one, printed). Needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-$(nproc)}
count=${PLATFORM_EXPRESSIONS:-3000}
seed=${PLATFORM_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
platforms=("$@")
((${#platforms[@]})) || platforms=(i386 arm64 s390x windows)
out=$root/build-platforms

# Whose math library decides last digits of its own; every other platform must give x86-64's.
declare -A platform_math=([i386]="32-bit x86" [windows]=Windows)

echo "-- x86-64: the comparison's reference"
cmake -S . -B "$out/x86-64" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYLINE_WINDOW=OFF \
  -DTALLYLINE_INSTALL=OFF -DTALLYLINE_WERROR=ON >/dev/null
cmake --build "$out/x86-64" -j "$jobs" --target expression_digits >/dev/null

# The wineserver this script starts for Windows, stopped when it ends, however it ends.
wine_started=0
stop_wine() {
  if ((wine_started)); then /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
  wine_started=0
}
trap stop_wine EXIT

failed=()
for platform in "${platforms[@]}"; do
  toolchain=$root/cmake/platforms/$platform.cmake
  [[ -f $toolchain ]] || { echo "no such platform: $platform (cmake/platforms/)"; exit 2; }
  echo "-- $platform"
  build=$out/$platform
  mkdir -p "$build/tmp"
  # wine keeps its state in a folder of this build's.
  export WINEPREFIX=$build/wine
  gtest=$build/gtest
  if [[ ! -f $gtest/done ]]; then
    cmake -S /usr/src/googletest -B "$build/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$gtest" \
      -DCMAKE_INSTALL_LIBDIR=lib >/dev/null
    cmake --build "$build/gtest-build" -j "$jobs" >/dev/null
    cmake --install "$build/gtest-build" >/dev/null
    touch "$gtest/done"
  fi
  cmake -S . -B "$build/core" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTALLYLINE_WINDOW=OFF -DTALLYLINE_INSTALL=OFF -DTALLYLINE_WERROR=ON \
    -DGTest_DIR="$gtest/lib/cmake/GTest" >/dev/null
  read -r -a emulator <"$build/core/emulator.txt"
  if [[ $platform == windows ]]; then
    # wine's folder made once, and its server kept running between the programs of this build
    # (GoogleTest's discovery starts each test program at build time).
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wineserver -k 2>/dev/null || true  # one left by an earlier run that was stopped
    /usr/lib/wine/wineserver -p
    wine_started=1
    "${emulator[@]}" wineboot --init >/dev/null 2>&1
  fi
  cmake --build "$build/core" -j "$jobs" \
    --target values_tests engine_tests plugin_tests thread_tests expression_digits >/dev/null
  suffix=
  [[ $platform != windows ]] || suffix=.exe
  for suite in values_tests engine_tests plugin_tests thread_tests; do
    if ! "${emulator[@]}" "$build/core/tests/$suite$suffix" --gtest_brief=1 >"$build/$suite.log" 2>&1; then
      cat "$build/$suite.log"
      failed+=("$platform $suite")
      continue
    fi
    echo "   $suite: $(grep -o '[0-9]* tests\? from [0-9]* test suites\? ran' "$build/$suite.log" | head -n 1), all passed"
  done
  math=()
  [[ -z ${platform_math[$platform]:-} ]] || math=(--platform-math "${platform_math[$platform]}")
  if ! TMPDIR=$build/tmp "$out/x86-64/tests/expression_digits" compare "$seed" "$count" "${math[@]}" \
    -- "${emulator[@]}" "$build/core/tests/expression_digits$suffix" | sed 's/^/   /'; then
    failed+=("$platform: results other than x86-64's")
  fi
  stop_wine
done

if ((${#failed[@]})); then
  printf 'FAILED: %s\n' "${failed[@]}"
  echo "replay the comparison with PLATFORM_SEED=$seed"
  exit 1
fi
echo "the core on ${platforms[*]}: every test passed, and x86-64's results (seed $seed)"
