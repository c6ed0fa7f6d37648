#!/usr/bin/env bash
# Checks that every C++ file of ours matches .clang-format; with --fix, rewrites those that do not.
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=$(command -v clang-format-14 || command -v clang-format)
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$FORMAT" -i "${files[@]}"
  exit 0
fi
report=$(mktemp)
if ! "$FORMAT" --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -oE '^[^:]+:' "$report" | sort -u | sed 's/:$//; s/^/  /' >&2
  rm -f "$report"
  echo "format: these files differ from .clang-format (run tools/format.sh --fix)" >&2
  exit 1
fi
rm -f "$report"
echo "format: ${#files[@]} files match .clang-format"
