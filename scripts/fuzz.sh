#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers on) and
# runs each from its seed corpus for a bounded time (TALLYLINE_FUZZ_SECONDS, default 60).
# A crash fails the run; its input is printed here and kept under build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${TALLYLINE_FUZZ_SECONDS:-60}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALLYLINE_FUZZ=ON -DTALLYLINE_WINDOW=OFF -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_math_expression fuzz_symbol_engine

mkdir -p build-fuzz/artifacts
status=0
for target in math_expression symbol_engine; do
  case $target in
    math_expression) seeds=fuzz/corpus/math ;;
    symbol_engine) seeds=fuzz/corpus/engine ;;
  esac
  corpus=build-fuzz/corpus-$target
  mkdir -p "$corpus"
  cp -n "$seeds"/* "$corpus"/
  echo "== fuzzing $target for ${seconds}s"
  if ! build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -max_len=8192 -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/artifacts/$target-" "$corpus" >build-fuzz/$target.log 2>&1; then
    status=1
    tail -n 60 build-fuzz/$target.log
    for artifact in build-fuzz/artifacts/$target-*; do
      [[ -e "$artifact" ]] || continue
      echo "input that failed ($artifact):"
      od -A d -t x1z "$artifact" | head -n 40
    done
  else
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb|Done [0-9]+ runs' build-fuzz/$target.log || true
  fi
done
exit $status
