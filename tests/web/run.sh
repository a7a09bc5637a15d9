#!/usr/bin/env bash
# Builds the web version and runs its browser tests in Debian's chromium.
#   tests/web/run.sh NATIVE_CHILLYROLLS
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/web.sh" build
NODE_PATH="$("$root/tests/web/npm.sh")" node "$root/tests/web/browser-test.js" "$1"
