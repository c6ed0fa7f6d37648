#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of the sanitizer build
# (clang) and fails on any finding. Headers of our own folders are checked where they are
# included. Needs only the build configured (cmake --preset asan), not built.
#   tools/tidy.sh                 everything
#   tools/tidy.sh FILE...         only these sources (one in a unity batch: its whole batch)
# TIDY_BUILD picks another clang build folder, TIDY_JOBS how many files are parsed at once (2),
# TIDY_SKIP a pattern (grep -E) of sources and batches to leave out.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${TIDY_BUILD:-build/asan}
jobs=${TIDY_JOBS:-2}
tidy=${CLANG_TIDY:-clang-tidy-14}

if ! command -v "$tidy" >/dev/null 2>&1; then
  echo "tidy: $tidy is not installed (tools/setup.sh installs it)" >&2
  exit 1
fi
if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy: $build/compile_commands.json is missing; configure first: cmake --preset asan" >&2
  exit 1
fi

cmake -DBUILD="$build" -P tools/tidy_sources.cmake
if [ $# -gt 0 ]; then
  # A source compiled inside a unity batch is checked through its batch.
  mapfile -t batches < <(grep '/Unity/' "$build/tidy/sources.txt" || true)
  for file in "$@"; do
    file=$(realpath -m "$file")
    if grep -qxF "$file" "$build/tidy/sources.txt"; then
      echo "$file"
      continue
    fi
    batch=$(grep -lF "#include \"$file\"" "${batches[@]}" /dev/null | head -1 || true)
    if [ -z "$batch" ]; then
      echo "tidy: $build compiles no $file" >&2
      exit 1
    fi
    echo "$batch"
  done | sort -u >"$build/tidy/chosen.txt"
else
  cp "$build/tidy/sources.txt" "$build/tidy/chosen.txt"
fi
if [ -n "${TIDY_SKIP:-}" ]; then
  grep -vE "$TIDY_SKIP" "$build/tidy/chosen.txt" >"$build/tidy/kept.txt" || true
  mv "$build/tidy/kept.txt" "$build/tidy/chosen.txt"
fi

# Our folders, and the include roots through which the engine's modules reach each other.
escape() { printf '%s' "$1" | sed 's/[.[\*^$()+?{|]/\\&/g'; }
filter="^($(escape "$root")/(app|bench|engine|fuzz|game|tests|tools)/"
filter+="|$(escape "$(cd "$build" && pwd)")/engine/module_roots/)"

out="$build/tidy/findings.txt"
status=0
xargs -a "$build/tidy/chosen.txt" -P "$jobs" -n 1 \
  "$tidy" -p "$build/tidy" --quiet --header-filter="$filter" >"$out" 2>"$build/tidy/log.txt" ||
  status=$?

findings=$(grep -cE '^[^ ].*: (warning|error): ' "$out" || true)
if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ]; then
  # The same header finding comes from every file that includes it: print each once.
  grep -E '^[^ ].*: (warning|error): ' "$out" | sort -u | sed "s|^${root}/||" >&2 || true
  echo "tidy: $(grep -E '^[^ ].*: (warning|error): ' "$out" | sort -u | wc -l) finding(s)" \
    "(full output in $out)" >&2
  [ "$status" -ne 0 ] && [ "$findings" -eq 0 ] && cat "$build/tidy/log.txt" >&2
  exit 1
fi
echo "tidy: no findings in $(wc -l <"$build/tidy/chosen.txt") parsed file(s)"
