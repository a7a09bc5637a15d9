#!/usr/bin/env bash
# The code's habits, checked: spelling (codespell; the content's own spellings are kept,
# .codespell-kept.txt), the format (.clang-format; scripts/format.sh applies it) and
# clang-tidy's checks (.clang-tidy: bug-prone and performance patterns, no function over
# 80 lines) on the engine, backends, game and app, read from a build's compile commands.
# Usage: scripts/lint.sh [BUILD_DIR]   (default build/asan; scripts/test.sh runs it after its build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/asan}"
"$root/scripts/setup.sh" "$root/scripts/lint-packages.txt"
cd "$root"
failed=()

# Words are split at capitals too, so a misspelling inside a name is found.
echo "lint: spelling"
codespell --regex '[A-Z]?[a-z]+|[A-Z]+(?![a-z])' --ignore-words .codespell-kept.txt \
  --skip 'tests/fuzz/corpus,tests/fuzz/regressions,*.png,*.ogg,*.svg' \
  src tests docs bench scripts tools web README.md CONTRIBUTING.md CMakeLists.txt content/STYLE.md \
  content/art/README.md content/audio/README.md || failed+=(spelling)

echo "lint: format"
"$root/scripts/format.sh" --check || failed+=(format)

echo "lint: clang-tidy"
[ -f "$build/compile_commands.json" ] || { echo "lint: no $build/compile_commands.json (build first)" >&2; exit 1; }
tidy_log="$(mktemp)"
trap 'rm -f "$tidy_log"' EXIT
# (the extra argument: GCC-only warning options in optimised builds' commands)
if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "^$root/src/" >"$tidy_log" 2>&1; then
  grep -E "(warning|error):" "$tidy_log" | grep -v "^Suppressed\|warnings generated" | sort -u >&2 || cat "$tidy_log" >&2
  failed+=(clang-tidy)
fi

if [ ${#failed[@]} -gt 0 ]; then
  echo "lint: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "lint: ok"
