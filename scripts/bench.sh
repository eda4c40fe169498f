#!/usr/bin/env bash
# Builds Tallyline in Release and runs its benchmarks: one-shot evaluation against a floor
# that only reads the text (medians of repeated runs, with the ratio), and the peak memory of
# one evaluation at the nesting bound and of a 1 MB sum, next to a process that only starts.
# Start-up time against a bare Qt window is measured by scripts/bench-startup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --bench
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_BENCH=ON -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target evaluate_bench one_evaluation >/dev/null

echo "== one-shot evaluation ($(nproc) cores, $(date -u +%Y-%m-%d))"
build-release/bench/evaluate_bench --benchmark_repetitions=5 --benchmark_min_time=0.2 \
  --benchmark_report_aggregates_only=true "$@" | sed -n '/^expression/,$p'

echo
echo "== peak memory (maximum resident set size)"
for mode in start depth sum; do
  kib=$(/usr/bin/time -v build-release/bench/one_evaluation "$mode" 2>&1 >/dev/null |
        awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
  printf '%-6s %8s KiB\n' "$mode" "$kib"
done
