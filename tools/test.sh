#!/usr/bin/env bash
# Builds everything and runs every test: the one command for a fresh machine and for CI.
# First the debug build (gcc), then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang), with the fuzz targets' short runs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
# Every C++ file matches .clang-format (tools/format.sh --fix rewrites those that do not).
bash tools/format.sh
# Warnings are errors here, so a warning never lands.
cmake --preset debug -DGRIMBLE_WERROR=ON
cmake --build --preset debug
ctest --preset debug
cmake --preset asan -DGRIMBLE_WERROR=ON
# clang-tidy over what the game ships (engine, game, app, tools), on the sanitizer build's
# commands, before that build. The tests and the fuzz harnesses are left to tools/tidy.sh
# alone: they are half of its parse time, and the compilers' warnings cover them here.
TIDY_SKIP='/(tests|fuzz)/' bash tools/tidy.sh
cmake --build --preset asan
ctest --preset asan
