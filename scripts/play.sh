#!/usr/bin/env bash
# Set up, build optimised and play. Extra arguments go to the game (see README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build --preset release -j "$(nproc)"
exec "$root/build/release/chillyrolls" --content "$root/content" "$@"
