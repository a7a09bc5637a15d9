#!/usr/bin/env bash
# Set up, build with AddressSanitizer and UndefinedBehaviorSanitizer, lint (scripts/lint.sh),
# run every test,
# play 20 whole visits in one process under LeakSanitizer, build the web version and run
# its browser tests in chromium, firefox and WebKitGTK (tests/web),
# then fuzz each parser for CHILLY_FUZZ_SECONDS (default 60; 0 skips) when clang is present.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# What the tests use: the game's packages and the content tools' (the art kit's tests run
# ImageMagick and rsvg-convert).
"$root/scripts/setup.sh" "$root/scripts/packages.txt" "$root/tools/packages.txt"
cmake --preset asan -S "$root" >/dev/null
cmake --build --preset asan -j "$(nproc)"
"$root/scripts/lint.sh" "$root/build/asan"
cd "$root/build/asan"
ctest --output-on-failure -j "$(nproc)" "$@"
"$root/tests/soak/soak.sh" leak 20 "$root/build/asan"
# The web build and its browser tests in three engines, against this build's native
# trace. The web build is part of the game: a toolchain or a browser that cannot be
# installed fails the run.
"$root/scripts/setup.sh" "$root/scripts/web-packages.txt"
"$root/tests/web/run.sh" "$root/build/asan/chillyrolls"
fuzz_seconds="${CHILLY_FUZZ_SECONDS:-60}"
[ "$fuzz_seconds" = 0 ] || "$root/tests/fuzz/run.sh" "$fuzz_seconds"
