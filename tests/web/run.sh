#!/usr/bin/env bash
# Builds the web version and runs its browser tests in Debian's chromium.
#   tests/web/run.sh NATIVE_CHILLYROLLS
# puppeteer-core comes from npm (no browser download) into the cache outside the
# checkout, once per version of tests/web/package.json.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native="$1"
cache="${CHILLY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chillyrolls/web}"
"$root/scripts/web.sh" build
command -v npm >/dev/null || "$root/scripts/setup.sh" <(echo npm)

key="$(sha256sum "$root/tests/web/package.json" | cut -c1-12)"
npmdir="$cache/npm-$key"
if [ ! -f "$npmdir/.installed" ]; then
  echo "web tests: installing puppeteer-core into $npmdir"
  rm -rf "$npmdir"; mkdir -p "$npmdir"
  cp "$root/tests/web/package.json" "$npmdir/"
  (cd "$npmdir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >/dev/null)
  touch "$npmdir/.installed"
fi
NODE_PATH="$npmdir/node_modules" node "$root/tests/web/browser-test.js" "$native"
