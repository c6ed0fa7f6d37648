#!/usr/bin/env bash
# Records every session of tests/fixtures/sessions again with the built-in player, from the
# start each one was recorded from (its save file and preferences) and with the switches it
# was played with, so that a changed level never leaves a stale recording behind. A session
# recorded in the window is recorded in a window again (under Xvfb when there is no display).
#
#   tools/record_sessions.sh [SESSION.json...]    (default: all of them)
#
# GRIMBLE names the binary (default build/debug/app/grimble).
set -euo pipefail
cd "$(dirname "$0")/.."
grimble="${GRIMBLE:-build/debug/app/grimble}"
[ -x "$grimble" ] || { echo "record_sessions: build the game first ($grimble)" >&2; exit 1; }
sessions=("$@")
[ ${#sessions[@]} -gt 0 ] || sessions=(tests/fixtures/sessions/*.json)
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for session in "${sessions[@]}"; do
    switches="$(sed -n 's/^"madeBy": "\(.*\)",$/\1/p' "$session")"
    [ -n "$switches" ] || { echo "record_sessions: $session says nothing of how it was played" >&2; exit 1; }
    rm -rf "$scratch/data"
    mkdir "$scratch/data"
    run=("$grimble" $switches --data-dir "$scratch/data" --session-start "$session" --record "$scratch/new.json")
    if [[ " $switches " != *" --headless "* && -z "${DISPLAY:-}" ]]; then run=(xvfb-run -a "${run[@]}"); fi
    echo "record_sessions: $session: grimble $switches"
    "${run[@]}" > "$scratch/out" || { echo "record_sessions: $session: the bot did not finish its round" >&2; tail -1 "$scratch/out" >&2; exit 1; }
    mv "$scratch/new.json" "$session"
done
