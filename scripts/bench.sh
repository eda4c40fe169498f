#!/usr/bin/env bash
# Builds Tallyline in Release and runs its benchmarks: one-shot evaluation against a floor
# that only reads the text and against the peer expression libraries (medians of repeated
# runs, with the ratio and the cost per term and per level), and the peak memory of one
# evaluation at the nesting bound and of a 1 MB sum, next to a process that only starts.
# With --count it prints instead callgrind's instruction count of one evaluation of each case,
# which does not drift with the load of a shared machine: the figure to track change by change.
# Start-up time against a bare Qt window is measured by scripts/bench-startup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --bench
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_BENCH=ON -DTALLYLINE_TESTS=OFF >/dev/null
cmake --build build-release -j "$(nproc)" --target evaluate_bench one_evaluation \
  count_instructions >/dev/null

if [[ "${1:-}" == "--count" ]]; then
  # Instructions of one evaluation: the difference between two runs of different lengths.
  instructions() {  # instructions NAME TIMES
    valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      build-release/bench/count_instructions "$1" "$2" 2>&1 |
      awk '/Collected :/ {print $4}'
  }
  echo "== instructions per evaluation (callgrind, $(date -u +%Y-%m-%d))"
  printf '%-16s %14s\n' expression instructions
  while read -r name; do
    case $name in "sum 1 MB") few=1 many=3 ;; "flat 1 MB" | tree* | "wide deep") few=1 many=2 ;;
      *) few=2 many=12 ;; esac
    a=$(instructions "$name" "$few")
    b=$(instructions "$name" "$many")
    printf '%-16s %14d\n' "$name" $(((b - a) / (many - few)))
  done < <(build-release/bench/count_instructions --list)
  exit 0
fi

echo "== one-shot evaluation ($(nproc) cores, $(date -u +%Y-%m-%d))"
# Repetitions of all cases and libraries run in random order, so that a change in the load of
# the machine during the run touches every column alike.
build-release/bench/evaluate_bench --benchmark_repetitions=10 --benchmark_min_time=0.05 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@" |
  sed -n '/^expression/,$p'

echo
echo "== peak memory (maximum resident set size)"
for mode in start depth sum; do
  kib=$(/usr/bin/time -v build-release/bench/one_evaluation "$mode" 2>&1 >/dev/null |
        awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
  printf '%-6s %8s KiB\n' "$mode" "$kib"
done
