#!/usr/bin/env bash
# Plays the same bot runs with two builds of the game and compares what a player would see
# come of them: for a change that should leave play as it was (a faster physics step, say).
#
#   tools/compare_outcomes.sh [--levels A-B] [--rounds "A-B ..."] [--seeds "S ..."] OLD NEW
#
# OLD and NEW are two grimble binaries, or two build folders holding app/grimble. Each plays,
# headless and recorded, every level alone from A to B (default 1-30, `--bot --level N`), and
# each round (default "1-11 12-30", `--bot --levels A-B`) once per seed (default "1"), each
# on a fresh data folder. For every play it prints one line:
#   same states      every frame's state hash matched: the two builds played bit for bit alike
#   same outcome     the states parted (first at frame F), but the outcome, multiplier, coins
#                    and gems of every level, and the player's record and score, match; what
#                    moved besides (frames, shots, hits, enemies down, grenades: the bot's aim
#                    follows the falling and flying bodies closely) is listed
#   OUTCOME DIFFERS  something a player sees came out otherwise; both summary lines follow
# and last a count. The exit code is 0 when no play's outcome differs, 1 when one does, and
# 2 for a bad argument or a play that did not finish.
set -euo pipefail

usage() {
    echo "usage: tools/compare_outcomes.sh [--levels A-B] [--rounds \"A-B ...\"] [--seeds \"S ...\"] OLD NEW" >&2
    exit 2
}

singles="1-30"
rounds="1-11 12-30"
seeds="1"
while [ $# -gt 0 ]; do
    case "$1" in
        --levels) [ $# -ge 2 ] || usage; singles="$2"; shift 2 ;;
        --rounds) [ $# -ge 2 ] || usage; rounds="$2"; shift 2 ;;
        --seeds) [ $# -ge 2 ] || usage; seeds="$2"; shift 2 ;;
        -h|--help) sed -n '2,/^set -e/{/^#/p}' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        --*) echo "compare_outcomes: unknown switch $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -eq 2 ] || usage

binary() {
    local b="$1"
    [ -d "$b" ] && b="$b/app/grimble"
    [ -x "$b" ] || { echo "compare_outcomes: $1 is neither a grimble binary nor a build folder with one" >&2; exit 2; }
    echo "$b"
}
old="$(binary "$1")"
new="$(binary "$2")"

range() {
    [[ "$1" =~ ^([0-9]+)-([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -ge 1 ] && [ "${BASH_REMATCH[1]}" -le "${BASH_REMATCH[2]}" ] ||
        { echo "compare_outcomes: '$1' is no range of levels A-B" >&2; exit 2; }
}
range "$singles"
for r in $rounds; do range "$r"; done
for s in $seeds; do [[ "$s" =~ ^[0-9]+$ ]] || { echo "compare_outcomes: seed '$s' is no number" >&2; exit 2; }; done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# The summary line of one recorded play: play BINARY NAME SWITCH...
play() {
    local grimble="$1" name="$2"
    shift 2
    rm -rf "$scratch/data"
    mkdir "$scratch/data"
    if ! "$grimble" --headless "$@" --data-dir "$scratch/data" --record "$scratch/$name.json" \
        > "$scratch/$name.out" 2> "$scratch/$name.err"; then
        echo "compare_outcomes: $grimble $* did not finish:" >&2
        tail -3 "$scratch/$name.err" >&2
        exit 2
    fi
    tail -1 "$scratch/$name.out"
}

# A summary with what float noise may move taken out: what a player sees of the play.
seen() {
    sed -E 's/"(frames|shots|hits|enemiesDown|grenades)":[0-9]+,?//g; s/,?"hash":"[0-9a-f]*"//; s/,\}/}/g'
}

# The fields float noise may move, as "name old→new" for each one that differs.
moved() {
    local a="$1" b="$2" field
    for field in frames shots hits enemiesDown grenades; do
        local x y
        x="$(grep -o "\"$field\":[0-9]*" <<< "$a" | tr '\n' ' ' || true)"
        y="$(grep -o "\"$field\":[0-9]*" <<< "$b" | tr '\n' ' ' || true)"
        [ "$x" = "$y" ] || echo -n " $field"
    done
}

# The first frame whose state hash differs between the two recordings.
parting() {
    local a b
    a="$(sed -n 's/^"hashes": "\([0-9a-f]*\)",$/\1/p' "$scratch/old.json" | fold -w8)"
    b="$(sed -n 's/^"hashes": "\([0-9a-f]*\)",$/\1/p' "$scratch/new.json" | fold -w8)"
    cmp <(echo "$a") <(echo "$b") 2>/dev/null | sed -n 's/.* line \([0-9]*\)$/\1/p' || true
}

plays=0 same=0 close=0 differ=0
compare() {
    local label="$1"
    shift
    local a b
    a="$(play "$old" old "$@")"
    b="$(play "$new" new "$@")"
    plays=$((plays + 1))
    if cmp -s <(sed -n '/^"hashes"/p' "$scratch/old.json") <(sed -n '/^"hashes"/p' "$scratch/new.json") &&
        [ "$a" = "$b" ]; then
        same=$((same + 1))
        printf '%-22s same states\n' "$label"
    elif [ "$(seen <<< "$a")" = "$(seen <<< "$b")" ]; then
        close=$((close + 1))
        local line where
        line="$(parting)"
        where="at the end"
        [ -n "$line" ] && where="at frame $((line - 1))"
        local m
        m="$(moved "$a" "$b")"
        printf '%-22s same outcome (states part %s; moved:%s)\n' "$label" "$where" "${m:- nothing else}"
    else
        differ=$((differ + 1))
        printf '%-22s OUTCOME DIFFERS\n  old: %s\n  new: %s\n' "$label" "$a" "$b"
    fi
}

first="${singles%-*}"
last="${singles#*-}"
for ((level = first; level <= last; ++level)); do
    compare "level $level" --bot --level "$level"
done
for seed in $seeds; do
    for r in $rounds; do
        compare "levels $r, seed $seed" --bot --levels "$r" --seed "$seed"
    done
done

echo "compare_outcomes: $plays plays: $same with the same states, $close with the same outcome, $differ with another outcome"
[ "$differ" -eq 0 ]
