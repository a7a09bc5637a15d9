#!/usr/bin/env bash
# Set up, build with AddressSanitizer and UndefinedBehaviorSanitizer, run every test,
# play 20 whole visits in one process under LeakSanitizer,
# then fuzz each parser for CHILLY_FUZZ_SECONDS (default 60; 0 skips) when clang is present.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake --preset asan -S "$root" >/dev/null
cmake --build --preset asan -j "$(nproc)"
cd "$root/build/asan"
ctest --output-on-failure -j "$(nproc)" "$@"
"$root/tests/soak/soak.sh" leak 20 "$root/build/asan"
fuzz_seconds="${CHILLY_FUZZ_SECONDS:-60}"
[ "$fuzz_seconds" = 0 ] || "$root/tests/fuzz/run.sh" "$fuzz_seconds"
