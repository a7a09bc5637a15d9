#!/usr/bin/env bash
# Builds the web version and runs its browser tests in the three engines a family's
# browsers run, at the same time: chromium (headless), firefox-esr and WebKitGTK's
# MiniBrowser (both under one Xvfb display). Each is compared with this native build's
# trace of the same seed. A missing browser fails the run.
#   tests/web/run.sh NATIVE_CHILLYROLLS
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native="$1"
"$root/scripts/web.sh" build
modules="$("$root/tests/web/npm.sh")"
for tool in chromium firefox-esr WebKitWebDriver xvfb-run; do
  command -v "$tool" >/dev/null || { echo "web tests: FAILED: $tool is missing (scripts/web-packages.txt)" >&2; exit 1; }
done
work="$(mktemp -d)"
SDL_AUDIODRIVER=dummy "$native" --headless --autoplay 3 --seed 11 --trace "$work/native.trace" >/dev/null
export NODE_PATH="$modules" CHILLY_WEB_TEST="$root/tests/web/browser-test.js" CHILLY_WORK="$work"
# One display for the two windowed engines; each engine's lines carry its name.
xvfb-run -a -s "-screen 0 1400x1400x24" bash -c '
  for engine in chromium firefox webkit; do
    node "$CHILLY_WEB_TEST" "$engine" "$CHILLY_WORK/native.trace" >"$CHILLY_WORK/$engine.log" 2>&1 &
    echo $! >"$CHILLY_WORK/$engine.pid"
  done
  status=0
  for engine in chromium firefox webkit; do
    wait "$(cat "$CHILLY_WORK/$engine.pid")" || status=1
    cat "$CHILLY_WORK/$engine.log"
  done
  exit $status' && ok=1 || ok=0
if [ "$ok" = 1 ]; then
  rm -rf "$work"
  echo "web tests: passed in chromium, firefox and webkit"
else
  echo "web tests: FAILED (the traces are kept in $work)" >&2
  exit 1
fi
