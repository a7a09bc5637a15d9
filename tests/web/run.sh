#!/usr/bin/env bash
# Builds the web version and runs its browser tests in the three engines a family's
# browsers run, at the same time: chromium (headless), firefox-esr and WebKitGTK's
# MiniBrowser (each under Xvfb). Each is compared with this native build's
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
export NODE_PATH="$modules"
CHILLY_WEB_TEST="$root/tests/web/browser-test.js"
# Chromium headless; firefox and WebKit each on a virtual display of its own (a window of
# one engine over the other's would hand it the display's pointer). Each engine's lines
# carry its name.
declare -A pids
for engine in chromium firefox webkit; do
  if [ "$engine" = chromium ]; then
    node "$CHILLY_WEB_TEST" "$engine" "$work/native.trace" >"$work/$engine.log" 2>&1 &
  else
    xvfb-run -a -s "-screen 0 1400x1400x24" node "$CHILLY_WEB_TEST" "$engine" "$work/native.trace" \
      >"$work/$engine.log" 2>&1 &
    sleep 2  # the next display number is taken once this one's server holds its lock
  fi
  pids[$engine]=$!
done
ok=1
for engine in chromium firefox webkit; do
  wait "${pids[$engine]}" || ok=0
  cat "$work/$engine.log"
done
if [ "$ok" = 1 ]; then
  rm -rf "$work"
  echo "web tests: passed in chromium, firefox and webkit"
else
  echo "web tests: FAILED (the traces are kept in $work)" >&2
  exit 1
fi
