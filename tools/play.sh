#!/usr/bin/env bash
# Builds the game (release) and plays it. Extra arguments go to grimble, for example
#   tools/play.sh --headless --frames 600
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset release
cmake --build --preset release --target grimble
exec build/release/app/grimble "$@"
