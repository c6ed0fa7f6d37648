#!/usr/bin/env bash
# Builds everything and runs every test: the one command for a fresh machine and for CI.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Warnings are errors here, so a warning never lands.
cmake --preset debug -DGRIMBLE_WERROR=ON
cmake --build --preset debug
ctest --preset debug
