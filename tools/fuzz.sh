#!/usr/bin/env bash
# Runs the fuzz targets for a long while: tools/fuzz.sh [SECONDS] [TARGET...]
#   SECONDS  how long each target runs (default 3600)
#   TARGET   e.g. font_fuzz; default every target of the campaign build
#   FUZZ_PARALLEL=N  runs N targets at once (default 1)
#   FUZZ_CPUS=LIST   keeps the campaign on these cores (a taskset list, e.g. 12-14)
#   FUZZ_RUNS=N      stops each target after N executions, if SECONDS have not passed first
#                    (each worker, with FUZZ_WORKERS)
#   FUZZ_WORKERS=N   runs N processes of each target at once on its one corpus (default 1),
#                    each with its own log; the table sums them
#   FUZZ_BUILD=0     runs the targets as they are built, without building first
#   FUZZ_PRESET=P    the build to run (default fuzz: optimised, AddressSanitizer and
#                    UndefinedBehaviorSanitizer; asan is the test command's unoptimised one)
#   FUZZ_FORK=1      runs each target in libFuzzer's fork mode, which goes on past a finding
#                    (slower); otherwise a target stops at its first finding
# Each target keeps its corpus in build/<preset>/fuzz/<target>_corpus between runs, starting
# from the shipped content's seeds, and is given the input size and dictionary that suit
# its format. Findings (crashes, leaks, timeouts, out-of-memory inputs) go to
# build/<preset>/fuzz/findings/<target>/, each run's log to build/<preset>/fuzz/logs/. At the
# end a table gives each target's executions in this run and in every kept run of the same
# build (the commit its binary was built from, as each log's first line says; remove the logs
# folder to count afresh), and its findings; it exits non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-3600}"
shift || true
parallel="${FUZZ_PARALLEL:-1}"
preset="${FUZZ_PRESET:-fuzz}"

if [ "${FUZZ_BUILD:-1}" != 0 ]; then
  cmake --preset "$preset" -DGRIMBLE_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
fi
# The seed folders are made by the tests' set-up steps.
ctest --preset "$preset" -R '_seed$' >/dev/null

fuzz_dir="build/$preset/fuzz"
# Each binary's log is headed with the commit it was built from: a build here notes it beside
# each binary with the binary's time, and a binary changed since (built by hand) is headed
# "built elsewhere" rather than with the commit checked out when it runs.
commit="$(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo +changes)"
if [ "${FUZZ_BUILD:-1}" != 0 ]; then
  for exe in "$fuzz_dir"/*_fuzz; do echo "$(stat -c %Y "$exe") $commit" >"$exe.built"; done
fi
built_from() {
  local stamp="" at="" from=""
  [ -f "$1.built" ] && read -r at from <"$1.built"
  [ -n "$from" ] && [ "$at" = "$(stat -c %Y "$1")" ] && stamp="$from"
  echo "${stamp:-built elsewhere}"
}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$fuzz_dir"/*_fuzz; do targets+=("$(basename "$exe")"); done
fi
mkdir -p "$fuzz_dir/logs" "$fuzz_dir/dicts"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# A dictionary for a reader of JSON: the syntax, numbers at the edges of what the readers
# take, and every short quoted word of the seeds (keys, component and asset names).
json_dictionary() {
  printf '%s\n' '"{"' '"}"' '"["' '"]"' '":"' '","' '"\""' '"true"' '"false"' '"null"' \
    '"-1"' '"0.5"' '"1e39"' '"-1e300"' '"2147483648"' '"-2147483649"' '"18446744073709551616"'
  grep -ohaE '"[A-Za-z0-9_ ./#:-]{1,40}"' "$1"/* | sort -u
}

# The options that suit a target's format: -max_len where the shipped files are larger than
# what the reader needs to see (a WAV's header and a few frames; the small seeds of fonts and
# images, not the whole shipped font), and a dictionary of the format's words.
format_options() {
  local target="$1" seeds="$2" dict="$fuzz_dir/dicts/$1.dict"
  case "$target" in
    wav_fuzz) echo "-max_len=4096 -dict=fuzz/dicts/wav.dict" ;;
    ogg_fuzz) echo "-dict=fuzz/dicts/ogg.dict" ;;
    font_fuzz) echo "-max_len=32768 -dict=fuzz/dicts/font.dict" ;;
    image_fuzz) echo "-max_len=16384 -dict=fuzz/dicts/image.dict" ;;
    mesh_fuzz) echo "-max_len=4096" ;;  # binary: a header and a few hundred numbers
    save_reader_fuzz) ;;
    *)
      json_dictionary "$seeds" >"$dict"
      echo "-dict=$dict"
      ;;
  esac
}

run_one() {
  local target="$1" corpus="$fuzz_dir/$1_corpus" seeds="$fuzz_dir/$1_seeds"
  local findings="$fuzz_dir/findings/$1"
  local stamp log logs=() worker
  stamp="$(date -u +%Y%m%dT%H%M%S)"
  mkdir -p "$corpus" "$findings"
  [ -d "$seeds" ] || seeds="$fuzz_dir/save_reader_corpus"
  local fork=()
  [ "${FUZZ_FORK:-0}" = 1 ] && fork=(-fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1)
  local runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  local pin=()
  [ -n "${FUZZ_CPUS:-}" ] && pin=(taskset -c "$FUZZ_CPUS")
  local options
  read -ra options <<<"$(format_options "$target" "$seeds")"
  for ((worker = 1; worker <= ${FUZZ_WORKERS:-1}; worker++)); do
    log="$fuzz_dir/logs/$target-$stamp.log"
    [ "${FUZZ_WORKERS:-1}" -gt 1 ] && log="$fuzz_dir/logs/$target-$stamp-w$worker.log"
    logs+=("$log")
    echo "$target: $(built_from "$fuzz_dir/$target")" \
      "$preset ${options[*]}" >"$log"
    "${pin[@]}" "$fuzz_dir/$target" -max_total_time="$seconds" "${runs[@]}" "${options[@]}" \
      -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 "${fork[@]}" \
      -artifact_prefix="$findings/" "$corpus" "$seeds" >>"$log" 2>&1 &
  done
  wait
  printf '%s\n' "${logs[@]}" >"$fuzz_dir/logs/$target.last"
}

# A log's executions: the final statistics, or in fork mode and in a run cut short the last
# "#N" progress line.
executions() {
  local n
  n=$(sed -n 's/^stat::number_of_executed_units: //p' "$1" | tail -1)
  [ -n "$n" ] || n=$(grep -oE '^#[0-9]+' "$1" | tail -1 | tr -d '#')
  echo "${n:-0}"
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
printf '%-18s %14s %14s  %-22s %9s\n' target executions 'on its build' build findings
for target in "${targets[@]}"; do
  # The logs of this run: one a worker.
  this=0
  while read -r log; do this=$((this + $(executions "$log"))); done <"$fuzz_dir/logs/$target.last"
  last="$(head -1 "$fuzz_dir/logs/$target.last")"
  # The kept runs of the same build (the same commit in the log's heading) are summed; a
  # binary built elsewhere counts its own run only.
  build=$(head -1 "$last" | cut -d' ' -f2-3)
  total=$this
  if [ "$build" != "built elsewhere" ]; then
    total=0
    for log in "$fuzz_dir/logs/$target"-*.log; do
      [ "$(head -1 "$log" | cut -d' ' -f2-3)" = "$build" ] || continue
      total=$((total + $(executions "$log")))
    done
  fi
  found=$(find "$fuzz_dir/findings/$target" -type f | wc -l)
  printf '%-18s %14s %14s  %-22s %9s\n' "$target" "$this" "$total" "$build" "$found"
  [ "$found" -eq 0 ] || found_any=1
done
exit "$found_any"
