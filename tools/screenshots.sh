#!/usr/bin/env bash
# Takes the README's screenshots of the main screens again, under a virtual display, at
# 270 x 480, into docs/screenshots/. The built-in player drives the game in the window as a new
# player would, and each picture is the frame where its screen is up.
#   tools/screenshots.sh [GRIMBLE]      (default: build/debug/app/grimble)
set -euo pipefail
cd "$(dirname "$0")/.."
grimble="$(realpath "${1:-build/debug/app/grimble}")"
out=docs/screenshots
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shot NAME FRAME ARGS...: frame FRAME of a fresh game on its own data folder
shot() {
    local name="$1" frame="$2"
    shift 2
    xvfb-run -a -s '-screen 0 1024x1024x24' "$grimble" --data-dir "$work/$name" \
        --window 270x480 --fixed-step --screenshot "$out/$name.png" --at-frame "$frame" "$@" \
        >"$work/$name.log" 2>&1 </dev/null || true
    if [ -s "$out/$name.png" ]; then echo "$out/$name.png"; else
        echo "screenshots: no $name.png; see the log:" >&2
        tail -5 "$work/$name.log" >&2
        return 1
    fi
}

shot start 20 --bot --levels 1-1
shot loadout 50 --bot --levels 1-1
shot bridge 320 --bot --levels 1-1
shot complete 540 --bot --levels 1-1
# The shop of a player who has played a few levels: the bot plays them headless first.
"$grimble" --headless --bot --levels 1-6 --data-dir "$work/shop" >/dev/null 2>&1 </dev/null
shot shop 40 --scene shop
if "$grimble" --help | grep -q -- --bot-die-once; then
    shot gameover 650 --bot --levels 1-1 --bot-die-once
fi
