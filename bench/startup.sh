#!/usr/bin/env bash
# Start-up and peak memory of the game's window against a bare SDL2 + OpenGL window
# (bench/bare_window), run in turns on one pinned core under one Xvfb server:
#   - start to the first presented frame: the wall clock before exec to the program's own
#     "first-frame" mark (GRIMBLE_FIRST_FRAME_MARK), median of the runs;
#   - peak memory (maximum resident set) of a 300-frame run, median of the runs.
# Usage: bench/startup.sh [BUILD_DIR (build/release)] [RUNS (9)] [CORE (3)] [BEFORE_GAME]
# BEFORE_GAME, another build's grimble (the commit before a change, built in a second folder),
# joins the turns (A B C, B C A, C A B) and is reported beside the game.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-9}
core=${3:-3}
game="$build/app/grimble"
bare="$build/bench/grimble_bare_window"
before=${4:-}
for b in "$game" "$bare" ${before:+"$before"}; do
  [ -x "$b" ] || { echo "startup: $b is missing (cmake --build --preset release)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "startup: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d)
display=:$((100 + RANDOM % 800))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
export DISPLAY=$display ALSOFT_DRIVERS=null GRIMBLE_FIRST_FRAME_MARK=1

# One run of a command: prints "<ms to first frame> <peak kB>".
run() {
  local start mark kb
  start=$(date +%s%N)
  /usr/bin/time -f "peak %M" -o "$work/time" taskset -c "$core" "$@" >/dev/null 2>"$work/err"
  mark=$(grep -m1 '^first-frame ' "$work/err" | cut -d' ' -f2)
  [ -n "$mark" ] || { echo "startup: no first frame from $*" >&2; cat "$work/err" >&2; exit 1; }
  kb=$(grep '^peak ' "$work/time" | cut -d' ' -f2)
  echo "$(( (mark - start) / 1000 )) $kb"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
least() { sort -n | head -1; }

: >"$work/game" && : >"$work/bare" && : >"$work/before"
who_all="bare game${before:+ before}"
count=$(echo $who_all | wc -w)
for i in $(seq "$runs"); do
  # The order turns each run: none of them always runs on a warmer machine.
  set -- $who_all
  for _ in $(seq $((i % count))); do set -- "${@:2}" "$1"; done
  for who in "$@"; do
    case $who in
      game) run "$game" --frames 300 --data-dir "$(mktemp -d -p "$work")" >>"$work/game" ;;
      before) run "$before" --frames 300 --data-dir "$(mktemp -d -p "$work")" >>"$work/before" ;;
      bare) run "$bare" --frames 300 >>"$work/bare" ;;
    esac
  done
done
g_ms=$(cut -d' ' -f1 "$work/game" | median); b_ms=$(cut -d' ' -f1 "$work/bare" | median)
g_min=$(cut -d' ' -f1 "$work/game" | least); b_min=$(cut -d' ' -f1 "$work/bare" | least)
g_kb=$(cut -d' ' -f2 "$work/game" | median); b_kb=$(cut -d' ' -f2 "$work/bare" | median)
awk -v gm="$g_ms" -v bm="$b_ms" -v gl="$g_min" -v bl="$b_min" -v gk="$g_kb" -v bk="$b_kb" -v n="$runs" 'BEGIN {
  printf "first frame: game %.1f ms, bare window %.1f ms, ratio %.2f (median of %d each)\n", gm/1000, bm/1000, gm/bm, n
  printf "first frame, fastest run: game %.1f ms, bare window %.1f ms, ratio %.2f\n", gl/1000, bl/1000, gl/bl
  printf "peak memory: game %.1f MB, bare window %.1f MB, ratio %.2f\n", gk/1024, bk/1024, gk/bk }'
if [ -n "$before" ]; then
  f_ms=$(cut -d' ' -f1 "$work/before" | median); f_min=$(cut -d' ' -f1 "$work/before" | least)
  f_kb=$(cut -d' ' -f2 "$work/before" | median)
  awk -v fm="$f_ms" -v bm="$b_ms" -v fl="$f_min" -v bl="$b_min" -v fk="$f_kb" -v bk="$b_kb" 'BEGIN {
    printf "before: first frame %.1f ms (ratio %.2f), fastest %.1f ms (ratio %.2f), peak %.1f MB (ratio %.2f)\n", fm/1000, fm/bm, fl/1000, fl/bl, fk/1024, fk/bk }'
fi
