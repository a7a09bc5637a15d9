#!/usr/bin/env bash
# Set up, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake --preset asan -S "$root" >/dev/null
cmake --build --preset asan -j "$(nproc)"
cd "$root/build/asan"
ctest --output-on-failure -j "$(nproc)" "$@"
