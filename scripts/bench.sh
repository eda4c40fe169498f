#!/usr/bin/env bash
# Builds Tallyline in Release and runs its benchmarks: one-shot evaluation against a floor
# that only reads the text and against the peer expression libraries (medians of repeated
# runs, with the ratio and the cost per term and per level), and the peak memory of one
# evaluation at the nesting bound and of a 1 MB sum, next to a process that only starts.
# With --count it prints instead callgrind's instruction count of one evaluation of each case,
# which does not drift with the load of a shared machine: the figure to track change by change,
# against the baseline in bench/instruction-counts.txt (--count --update rewrites it), with the
# per-unit figures derived from them. TALLYLINE_BENCH_BUILD names the build directory (default
# build-release).
# Start-up time against a bare Qt window is measured by scripts/bench-startup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
# The build directory, relative to the root: another one lets two people benchmark at once.
build=${TALLYLINE_BENCH_BUILD:-build-release}
update=false
if [[ "${1:-}" == "--count" ]]; then
  case "${2:-}" in
    --update) update=true ;;
    "") ;;
    *) echo "usage: bench.sh [--count [--update] | benchmark options]" >&2; exit 2 ;;
  esac
fi
bash scripts/install-deps.sh --bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DTALLYLINE_BENCH=ON -DTALLYLINE_TESTS=OFF >/dev/null
if [[ "${1:-}" == "--count" ]]; then
  cmake --build "$build" -j "$(nproc)" --target count_instructions >/dev/null
else
  cmake --build "$build" -j "$(nproc)" --target evaluate_bench one_evaluation \
    count_instructions >/dev/null
fi

if [[ "${1:-}" == "--count" ]]; then
  # Instructions of one evaluation: the difference between two runs of different lengths, each
  # run under callgrind, all runs at once on the machine's cores. Each case's count is compared
  # with bench/instruction-counts.txt (name TAB count, after a header line of #); a case that
  # rose by more than TALLYLINE_COUNT_TOLERANCE percent (default 1) fails the run. With
  # --update the file is rewritten from this run instead.
  baseline=bench/instruction-counts.txt
  tolerance=${TALLYLINE_COUNT_TOLERANCE:-1}
  if ! [[ $tolerance =~ ^[0-9]+([.][0-9]+)?$ ]]; then
    echo "TALLYLINE_COUNT_TOLERANCE must be a number of percent, not '$tolerance'" >&2
    exit 2
  fi
  export counter=$build/bench/count_instructions
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export work

  # One run: count_run INDEX MODE NAME TIMES writes callgrind's total to $work/INDEX.TIMES, or
  # leaves the run's output in $work/INDEX.TIMES.log when the case did not run as written.
  # shellcheck disable=SC2317  # run by xargs, through its export
  count_run() {
    local out=$work/$1.$4 flag=()
    [[ $2 == report ]] && flag=(--report)
    if valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      "$counter" "${flag[@]}" "$3" "$4" >"$out.log" 2>&1; then
      awk '/Collected :/ {print $4}' "$out.log" >"$out"
    fi
  }
  export -f count_run

  # The measurements: each case evaluated plainly, and the failing ones with the report too.
  # Long texts run fewer times; they start first, so that the short ones fill the cores.
  labels=() modes=() names=() fews=() manys=()
  while read -r name; do
    labels+=("$name") modes+=(plain) names+=("$name")
  done < <("$counter" --list)
  while read -r name; do
    labels+=("$name" "$name (report)") modes+=(plain report) names+=("$name" "$name")
  done < <("$counter" --list-failing)
  # The two counts are written with as many digits (02 and 12): the loader's start-up work
  # depends on the length of the arguments, and so cancels out only when the lengths are equal.
  for name in "${names[@]}"; do
    case $name in
      "sum 1 MB" | "fails 1 MB"*) fews+=(1) manys+=(3) ;;
      "flat 1 MB" | tree* | "wide deep") fews+=(1) manys+=(2) ;;
      *) fews+=(02) manys+=(12) ;;
    esac
  done
  started=$SECONDS
  for pass in long short; do
    for i in "${!names[@]}"; do
      [[ ${manys[i]} -le 3 ]] && long=long || long=short
      [[ $long == "$pass" ]] || continue
      printf '%s\0' "$i" "${modes[i]}" "${names[i]}" "${fews[i]}" \
        "$i" "${modes[i]}" "${names[i]}" "${manys[i]}"
    done
  done | xargs -0 -n 4 -P "$(nproc)" bash -c 'count_run "$@"' count_run

  # Each case's count, as "name TAB count" lines.
  : >"$work/counts"
  broken=0
  for i in "${!names[@]}"; do
    a=$(cat "$work/$i.${fews[i]}" 2>/dev/null || true)
    b=$(cat "$work/$i.${manys[i]}" 2>/dev/null || true)
    if [[ -z $a || -z $b ]]; then
      echo "${labels[i]}: the run did not go as written:" >&2
      grep -hv '^==[0-9]*==' "$work/$i.${fews[i]}.log" "$work/$i.${manys[i]}.log" >&2 || true
      broken=1
      continue
    fi
    printf '%s\t%d\n' "${labels[i]}" $(((b - a) / (10#${manys[i]} - 10#${fews[i]}))) >>"$work/counts"
  done
  ((broken == 0)) || exit 1

  # The figures derived from the counts, each from two texts that differ by the unit only
  # (the unit counts of the corpus: 200 terms, 900 levels, 250,000 and 125,000 terms of the
  # shapes), with the target each is held to; they are shown, not checked.
  {
    printf 'function call\tdiff\tsqr(1)+ x200\t(1)+ x200\t200\t120\n'
    printf 'nesting level\tdiff\tnested 1000\tnested 100\t900\t140\n'
    printf 'sum term\tdiff\tflat sum 250\tflat sum 50\t200\t190\n'
    printf 'text 1\tcase\t1\t-\t1\t350\n'
    printf 'worked example\tcase\tworked example\t-\t1\t2400\n'
    printf '(1) tree / flat, per term\tratio\ttree (1)\tflat 1 MB\t1\t2.0\n'
    printf 'sqr(1) tree / flat, per term\tratio\ttree sqr(1)\tflat 1 MB\t2\t2.5\n'
    while read -r name; do
      printf 'report / plain, %s\tratio\t%s (report)\t%s\t1\t2.0\n' "$name" "$name" "$name"
    done < <("$counter" --list-failing)
  } >"$work/figures"
  awk -F'\t' '
    FILENAME == ARGV[1] { count[$1] = $2; next }
    !($3 in count) || ($4 != "-" && !(count[$4] > 0)) { print "no figure " $1 ": a case is missing" > "/dev/stderr"; next }
    # Each figure: name, value, target, the name its baseline is kept under, and its kind.
    $2 == "diff" { printf "%s\t%.1f\t%s\t%s\t%s\n", $1, (count[$3] - count[$4]) / $5, $6, $1, $2 }
    $2 == "case" { printf "%s\t%d\t%s\t%s\t%s\n", $1, count[$3], $6, $3, $2 }
    # A ratio of costs per term: the second text holds $5 times as many terms as the first.
    $2 == "ratio" { printf "%s\t%.2f\t%s\t%s\t%s\n", $1, count[$3] * $5 / count[$4], $6, $1, $2 }
  ' "$work/counts" "$work/figures" >"$work/derived"

  # The comparison with the baseline: the cases, then the derived figures.
  [[ -f $baseline ]] || echo "no $baseline yet: bench.sh --count --update writes it"
  echo "== instructions per evaluation (callgrind, $(date -u +%Y-%m-%d)," \
    "$(wc -l <"$work/counts") cases in $((SECONDS - started)) s on $(nproc) cores)"
  [[ -f $baseline ]] && echo "baseline: $(head -n 1 "$baseline" | sed 's/^# *//')"
  status=0
  awk -F'\t' -v tolerance="$tolerance" -v derivedFile="$work/derived" '
    # The baseline of a name and the change against it, without making an entry for a new name.
    function before(name) { return name in base ? base[name] : "-" }
    function change(now, name) {
      if (!(name in base)) return "new"
      return base[name] == 0 ? "-" : sprintf("%+.2f%%", (now - base[name]) * 100 / base[name])
    }
    FILENAME == ARGV[1] { if ($0 !~ /^#/ && NF >= 2) base[$1] = $2; next }
    FNR == 1 { printf "%-30s %14s %14s %9s\n", "case", "instructions", "baseline", "change" }
    {
      printf "%-30s %14d %14s %9s\n", $1, $2, before($1), change($2, $1)
      if (($1 in base) && base[$1] > 0 && ($2 - base[$1]) * 100 / base[$1] > tolerance) risen = risen "\n  " $1
    }
    END {
      printf "\n%-30s %14s %14s %9s  %s\n", "per unit (one level)", "figure", "baseline", "change", "target"
      while ((getline line < derivedFile) > 0) {
        split(line, f, "\t")
        target = (f[1] ~ /\// ? "<= " f[3] "x" : "<= " f[3]) (f[2] + 0 > f[3] + 0 ? "  over" : "")
        printf "%-30s %14s %14s %9s  %s\n", f[1], f[2], before(f[4]), change(f[2], f[4]), target
      }
      if (risen != "") {
        printf "\nrisen by more than %s%% against the baseline:%s\n", tolerance, risen
        exit 1
      }
    }
  ' "$( [[ -f $baseline ]] && echo "$baseline" || echo /dev/null)" "$work/counts" || status=$?

  if $update; then
    commit=$(git rev-parse HEAD)
    # Changes in the tree beside the benchmark's own files change the counts too: say so.
    if [[ -n $(git status --porcelain -- . ':(exclude)bench' ':(exclude)scripts/bench.sh') ]]; then
      commit="$commit with uncommitted changes"
    fi
    {
      echo "# instructions per evaluation (callgrind) at $commit; scripts/bench.sh --count compares against it, --count --update rewrites it"
      cat "$work/counts"
      # The derived figures that are not cases themselves.
      awk -F'\t' '$5 != "case" { print $1 "\t" $2 }' "$work/derived"
    } >"$baseline"
    echo "wrote $baseline"
    exit 0
  fi
  exit "$status"
fi

echo "== one-shot evaluation ($(nproc) cores, $(date -u +%Y-%m-%d))"
# Repetitions of all cases and libraries run in random order, so that a change in the load of
# the machine during the run touches every column alike.
"$build"/bench/evaluate_bench --benchmark_repetitions=10 --benchmark_min_time=0.05 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true "$@" |
  sed -n '/^expression/,$p'

echo
echo "== peak memory (maximum resident set size)"
for mode in start depth sum; do
  kib=$(/usr/bin/time -v "$build"/bench/one_evaluation "$mode" 2>&1 >/dev/null |
        awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}')
  printf '%-6s %8s KiB\n' "$mode" "$kib"
done
