#!/usr/bin/env bash
# The kill test: N runs of the bot, each killed (SIGKILL) at a random moment, and after every
# kill each of the player's files checked:
#   damaged  save.bin fails `grimble save check`, prefs.json fails `grimble prefs dump`, a line
#            of analytics.jsonl is not one whole event, or the game kept a damaged copy
#   lost     a file that existed is gone, or progress went back (the rank, the highscores, the
#            agreement, the first-run mark, analytics lines)
# Runs go in LANES data folders at once (default 1), each lane playing on from its last kill.
#
#   tools/kill_test.sh N [LANES]        GRIMBLE=path/to/grimble to test another build
set -u  # no -e: a failing check is a finding to count, not a reason to stop
cd "$(dirname "$0")/.."

runs=${1:?usage: tools/kill_test.sh N [LANES]}
lanes=${2:-1}
grimble=${GRIMBLE:-build/debug/app/grimble}
[ -x "$grimble" ] || { echo "kill_test: no game at $grimble (build it first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/grimble-kill-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A copy of its own, so that a build during the test cannot swap the game under it.
cp "$grimble" "$work/grimble"
grimble=$work/grimble

# Prints one word a problem found in data folder $1 after a kill; $2 holds the state before.
check_folder() {
  local data=$1 before=$2 state
  if [ -e "$data/save.bin" ]; then
    "$grimble" save check "$data/save.bin" 2>>"$data.why" || echo damaged
  elif grep -q '^save=1' "$before"; then
    echo lost; echo "save.bin is gone" >>"$data.why"
  fi
  if [ -e "$data/prefs.json" ]; then
    "$grimble" prefs dump --data-dir "$data" >"$data.prefs" 2>>"$data.why" || echo damaged
  elif grep -q '^prefs=1' "$before"; then
    echo lost; echo "prefs.json is gone" >>"$data.why"
  fi
  if [ -s "$data/analytics.jsonl" ]; then
    if grep -qv '^{"time":.*}}$' "$data/analytics.jsonl" || grep -q '}{' "$data/analytics.jsonl" ||
       [ "$(tail -c 1 "$data/analytics.jsonl" | od -An -c | tr -d ' ')" != '\n' ]; then
      echo damaged; echo "analytics.jsonl holds a broken line" >>"$data.why"
    fi
  fi
  if compgen -G "$data/*.damaged-*" >/dev/null; then
    echo damaged; echo "a damaged copy was kept: $(ls "$data" | grep damaged)" >>"$data.why"
  fi
  state=$(folder_state "$data")
  local key
  for key in rank scores licence setted lines; do
    if [ "$(sed -n "s/^$key=//p" <<<"$state")" -lt "$(sed -n "s/^$key=//p" "$before")" ]; then
      echo lost
      echo "$key went back: was $(tr '\n' ' ' <"$before"), now $(tr '\n' ' ' <<<"$state")" >>"$data.why"
    fi
  done
}

# What must never go back, as key=value lines: the rank, the number of highscores, the
# agreement, the first-run mark of the preferences and the analytics lines. (The bot's level
# runs write the first-run preference values, so "gamesPlayed" may fall.)
folder_state() {
  local data=$1 rank=0 scores=0 licence=0 setted=0 lines
  [ -e "$data/save.bin" ] && echo save=1 || echo save=0
  [ -e "$data/prefs.json" ] && echo prefs=1 || echo prefs=0
  if "$grimble" prefs dump --data-dir "$data" >"$data.now" 2>/dev/null; then
    grep -q '"DataSetted": 1' "$data.now" && setted=1
  fi
  if "$grimble" save dump "$data/save.bin" >"$data.now" 2>/dev/null; then
    grep -q '"licenceAccepted": true' "$data.now" && licence=1
    rank=$(grep -o '"rank": [0-9]*' "$data.now" | grep -o '[0-9]*$' || echo 0)
    scores=$(grep -o '"score"' "$data.now" | wc -l)
  fi
  # Rotation moves old lines to analytics.jsonl.1: count both.
  lines=$({ cat "$data/analytics.jsonl" "$data/analytics.jsonl.1" 2>/dev/null || true; } | wc -l)
  echo "rank=${rank:-0}"; echo "scores=$scores"; echo "licence=$licence"; echo "setted=$setted"
  echo "lines=$lines"
}

# One lane: runs $2 kills on data folder $1, appending a line a problem to $1.problems.
lane() {
  local data=$1 count=$2 i pid delay args
  mkdir -p "$data"
  : >"$data.problems"; : >"$data.temps"
  for ((i = 0; i < count; i++)); do
    folder_state "$data" >"$data.before"
    case $((RANDOM % 3)) in
      0) args=(--levels 1-3) ;;
      1) args=(--shop --levels 1-2) ;;
      *) args=(--levels 2-4) ;;
    esac
    "$grimble" --headless --bot "${args[@]}" --seed "$RANDOM" --data-dir "$data" \
      >/dev/null 2>>"$data.log" &
    pid=$!
    delay=$(printf '0.%03d' $((RANDOM % 1000)))
    [ $((RANDOM % 4)) -eq 0 ] && delay="1.$((RANDOM % 10))"
    sleep "$delay"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    ls "$data" | grep -c -- '\.tmp-' >>"$data.temps" || true
    check_folder "$data" "$data.before" >>"$data.problems"
  done
}

per=$(((runs + lanes - 1) / lanes))
left=$runs
for ((l = 0; l < lanes && left > 0; l++)); do
  n=$((left < per ? left : per))
  lane "$work/lane$l" "$n" &
  left=$((left - n))
done
wait

damaged=$(cat "$work"/*.problems | grep -c '^damaged$' || true)
lost=$(cat "$work"/*.problems | grep -c '^lost$' || true)
temps=$(cat "$work"/*.temps | awk '{s += $1} END {print s + 0}')
stale=0
for data in "$work"/lane*/; do
  # The next start clears what the kills left; nothing else of the player's goes.
  "$grimble" --headless --frames 1 --scene main --data-dir "$data" >/dev/null 2>&1 || true
  stale=$((stale + $(ls "$data" | grep -c -- '\.tmp-' || true)))
done
echo "kill_test: $runs runs killed at random moments in $lanes lanes: $damaged damaged," \
  "$lost lost; the kills left $temps temporaries, $stale remain after the next start"
if [ "$damaged" -gt 0 ] || [ "$lost" -gt 0 ] || [ "$stale" -gt 0 ]; then
  cat "$work"/lane*.why >&2 2>/dev/null || true
  exit 1
fi
