#!/usr/bin/env bash
# The game in a real window on a virtual display (Xvfb) plays its frames and
# exits 0: in the sanitizer build too, where the leak checker runs at exit with
# the binary's own suppressions only (no LSAN_OPTIONS), so a report from a
# library it cannot name would fail the run.
#   window_exit_test.sh BUILD_DIR
set -u
build="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (package xvfb)"; exit 77; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
out="$data/out.txt"
env -u LSAN_OPTIONS -u ASAN_OPTIONS SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 800x1000x24 -nolisten tcp" \
  "$build/chillyrolls" --frames 120 --offline --seed 1 --data-dir "$data/d" >"$out" 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then
  tail -40 "$out"
  echo "the windowed run exited $rc"
  exit 1
fi
echo "the windowed run exited 0"
