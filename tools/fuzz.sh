#!/usr/bin/env bash
# Runs the fuzz targets for a long while: tools/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  how long each target runs (default 3600)
#   TARGET   e.g. font_fuzz; default every target of the asan build
#   FUZZ_PARALLEL=N  runs N targets at once (default 1)
#   FUZZ_RUNS=N      stops each target after N executions, if SECONDS have not passed first
#   FUZZ_BUILD=0     runs the targets as they are built, without building first
#   FUZZ_FORK=1      runs each target in libFuzzer's fork mode, which goes on past a finding
#                    (slower); otherwise a target stops at its first finding
# Each target keeps its corpus in build/asan/fuzz/<target>_corpus between runs, starting
# from the shipped content's seeds; findings (crashes, leaks, timeouts, out-of-memory inputs)
# go to build/asan/fuzz/findings/<target>/. At the end a table gives each target's
# executions and findings; it exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
shift || true
parallel="${FUZZ_PARALLEL:-1}"

if [ "${FUZZ_BUILD:-1}" != 0 ]; then
  cmake --preset asan -DGRIMBLE_WERROR=ON >/dev/null
  cmake --build --preset asan
fi
# The seed folders are made by the test's set-up steps.
ctest --preset asan -R '_seed$' >/dev/null

fuzz_dir=build/asan/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$fuzz_dir"/*_fuzz; do targets+=("$(basename "$exe")"); done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

run_one() {
  local target="$1" corpus="$fuzz_dir/$1_corpus" seeds="$fuzz_dir/$1_seeds"
  local findings="$fuzz_dir/findings/$1" log="$fuzz_dir/findings/$1.log"
  mkdir -p "$corpus" "$findings"
  [ -d "$seeds" ] || seeds="$fuzz_dir/save_reader_corpus"
  local fork=()
  [ "${FUZZ_FORK:-0}" = 1 ] && fork=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  local runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  "$fuzz_dir/$target" -max_total_time="$seconds" "${runs[@]}" -print_final_stats=1 \
    -rss_limit_mb=2048 -timeout=10 "${fork[@]}" -artifact_prefix="$findings/" "$corpus" "$seeds" \
    >"$log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
  [ -x "$fuzz_dir/$target" ] || { echo "fuzz: no target $target" >&2; exit 2; }
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n; running=$((running - 1)); fi
done
wait

found_any=0
printf '%-18s %14s %9s\n' target executions findings
for target in "${targets[@]}"; do
  log="$fuzz_dir/findings/$target.log"
  # The final statistics, or in fork mode the last "#N" progress line, give the total.
  execs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)
  [ -n "$execs" ] || execs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  found=$(find "$fuzz_dir/findings/$target" -type f | wc -l)
  printf '%-18s %14s %9s\n' "$target" "${execs:-0}" "$found"
  [ "$found" -eq 0 ] || found_any=1
done
exit "$found_any"
