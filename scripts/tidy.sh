#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on every source of the core; fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)
build=build-tidy
cmake --preset tidy >/dev/null  # writes $build/compile_commands.json
mapfile -t sources < <(git ls-files -- 'values/*.cpp' 'engine/*.cpp' 'plugin/*.cpp' 'core/*.cpp')
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 1 "$tidy" -p "$build" --quiet 2>/dev/null
echo "ok: clang-tidy finds nothing in ${#sources[@]} core sources"
