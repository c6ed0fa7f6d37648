#!/usr/bin/env bash
# The soak: the bot plays every level, round after round, in one process, while the process's
# resident memory (RSS) is sampled.
#   tools/soak.sh [--window] [--rounds N] [--seconds S] [--every S]
#     --window   in a window (on a virtual display when there is none), sound into OpenAL's
#                null device; headless otherwise
#     --rounds   rounds on to the last level (default 3); --seconds stops the run sooner
#     --every    seconds between samples (default 1)
# GRIMBLE=path picks the binary (default: the release build, built first). Prints one
# "seconds rss_mb" line a sample, then the RSS at 10 s and at the end and the growth between
# them, and the same from the end of the first round (the level reached goes back), when the
# run gets that far. A level's first visit loads what it needs (its scene, its sounds, the
# letters it shows, the GL driver's shaders for what it draws), which in a window, playing in
# real time, takes the whole first round; headless that round is over within a second or two.
# Exits 1 when the growth after the first round, or without a second round after 10 s, is
# 1 % or more.
set -euo pipefail
cd "$(dirname "$0")/.."
window=0 rounds=3 seconds=0 every=1
while [ $# -gt 0 ]; do
  case "$1" in
    --window) window=1 ;;
    --rounds) rounds="$2"; shift ;;
    --seconds) seconds="$2"; shift ;;
    --every) every="$2"; shift ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "${GRIMBLE:-}" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target grimble >/dev/null
  GRIMBLE=build/release/app/grimble
fi
last=$(ls content/levels | sed -n 's/^level\([0-9]*\)\.json$/\1/p' | sort -n | tail -1)
data=$(mktemp -d "${TMPDIR:-/tmp}/grimble_soak_XXXXXX")
trap 'rm -rf "$data"' EXIT
args=(--bot --levels "1-$last" --rounds "$rounds" --data-dir "$data")
if [ "$window" -eq 1 ]; then
  export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a "$GRIMBLE" "${args[@]}" >"$data/out.txt" 2>&1 &
  else
    "$GRIMBLE" "${args[@]}" >"$data/out.txt" 2>&1 &
  fi
else
  "$GRIMBLE" --headless "${args[@]}" >"$data/out.txt" 2>&1 &
fi
launcher=$!
# The game's own process: the binary whose command line names this soak's data folder (the
# virtual display's launcher names it too).
binary=$(readlink -f "$GRIMBLE")
pid=""
for _ in $(seq 100); do
  for candidate in $(pgrep -f -- "--data-dir $data" || true); do
    [ "$(readlink -f "/proc/$candidate/exe" 2>/dev/null)" = "$binary" ] && pid=$candidate
  done
  [ -n "$pid" ] && break
  sleep 0.1
done
[ -n "$pid" ] || { echo "soak: the game did not start" >&2; cat "$data/out.txt" >&2; exit 1; }
start=$(date +%s.%N)
at10="" rss="" round1="" round1At="" level=""
while kill -0 "$pid" 2>/dev/null; do
  now=$(awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN{printf "%.0f", a-b}')
  kb=$(awk '/^VmRSS:/{print $2}' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$kb" ] || break
  rss=$kb
  echo "$now $((kb / 1024))"
  [ -z "$at10" ] && [ "$now" -ge 10 ] && at10=$kb
  reached=$(sed -n 's/.*"levelId": *\([0-9]*\).*/\1/p' "$data/prefs.json" 2>/dev/null | head -1 || true)
  if [ -z "$round1" ] && [ -n "$reached" ] && [ -n "$level" ] && [ "$reached" -lt "$level" ]; then
    round1=$kb round1At=$now
  fi
  [ -n "$reached" ] && level=$reached
  if [ "$seconds" -gt 0 ] && [ "$now" -ge "$seconds" ]; then kill "$pid"; break; fi
  sleep "$every"
done
wait "$launcher" || true
tail -1 "$data/out.txt" | grep '^{' >/dev/null && echo "bot: $(tail -1 "$data/out.txt" | head -c 300)"
if [ -z "$at10" ]; then echo "soak: the run ended before 10 s" >&2; exit 1; fi
awk -v a="$at10" -v b="$rss" -v r="$round1" -v at="$round1At" 'BEGIN {
  g = (b - a) * 100.0 / a
  printf "rss at 10 s %.1f MB, at the end %.1f MB, growth %.2f %%\n", a / 1024, b / 1024, g
  if (r == "") exit (g >= 1.0)
  g = (b - r) * 100.0 / r
  printf "rss after the first round (%d s) %.1f MB, growth since %.2f %%\n", at, r / 1024, g
  exit (g >= 1.0) }'
