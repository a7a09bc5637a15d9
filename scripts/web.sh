#!/usr/bin/env bash
# The web build: set up, build optimised into build/web/, serve it on 127.0.0.1.
#
#   scripts/web.sh            set up, build, serve and print the address (Ctrl-C stops)
#   scripts/web.sh build      set up and build only
#   scripts/web.sh serve      serve the last build
#
# Setup installs the Debian packages of scripts/packages.txt and scripts/web-packages.txt,
# then scripts/web-libs.sh builds the libraries from Debian's sources once (cached outside
# the checkout). CHILLY_WEB_PORT picks the port (default 8017; 0 picks a free one).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-all}"
out="$root/build/web"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

build() {
  "$root/scripts/setup.sh"
  "$root/scripts/setup.sh" "$root/scripts/web-packages.txt"
  local prefix
  prefix="$("$root/scripts/web-libs.sh" | tail -1)"
  mkdir -p "$out"
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCHILLY_TESTS=OFF \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >"$out/configure.log" 2>&1 ||
    { cat "$out/configure.log" >&2; exit 1; }
  cmake --build "$out" -j "${CHILLY_WEB_JOBS:-6}"
}

serve() {
  [ -f "$out/chillyrolls.wasm" ] || { echo "web: no build in $out (run scripts/web.sh build)" >&2; exit 1; }
  exec node "$root/web/serve.js" "$out" "${CHILLY_WEB_PORT:-8017}"
}

case "$mode" in
  build) build ;;
  serve) serve ;;
  all) build; serve ;;
  *) echo "usage: scripts/web.sh [build|serve]" >&2; exit 2 ;;
esac
