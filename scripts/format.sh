#!/usr/bin/env bash
# Formats the C++ sources (src/, tests/, bench/) with .clang-format, in place.
#   scripts/format.sh           format every file
#   scripts/format.sh --check   change nothing; list the files that would change, exit 1 if any
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/setup.sh" "$root/scripts/lint-packages.txt"
mapfile -t files < <(git ls-files 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
if [ "${1:-}" = "--check" ]; then
  changed="$(printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 8 sh -c \
    'for f; do clang-format --style=file "$f" | cmp -s - "$f" || echo "$f"; done' sh)"
  if [ -n "$changed" ]; then
    echo "format: these files are not formatted as .clang-format says (scripts/format.sh fixes them):" >&2
    echo "$changed" >&2
    exit 1
  fi
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 8 clang-format --style=file -i
