#!/usr/bin/env bash
# Installs puppeteer-core from npm (no browser download: tests drive Debian's chromium)
# into the cache outside the checkout, once per version of tests/web/package.json, and
# prints its node_modules folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cache="${CHILLY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chillyrolls/web}"
command -v npm >/dev/null || "$root/scripts/setup.sh" <(echo npm) >&2
key="$(sha256sum "$root/tests/web/package.json" | cut -c1-12)"
npmdir="$cache/npm-$key"
if [ ! -f "$npmdir/.installed" ]; then
  echo "web tests: installing puppeteer-core into $npmdir" >&2
  rm -rf "$npmdir"; mkdir -p "$npmdir"
  cp "$root/tests/web/package.json" "$npmdir/"
  (cd "$npmdir" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error >/dev/null)
  touch "$npmdir/.installed"
fi
echo "$npmdir/node_modules"
