#!/usr/bin/env bash
# Draws every popup and grown-ups' panel of the game in every language of
# content/strings, each opened the way the game opens it (the test
# Render.EveryPopupOpensInEveryLanguageWithItsOwnWords of the test binary walks
# them: the first run's privacy notice, the exit question, the grown-up check,
# the grown-ups' corner and its two inner panels, the video offer, no internet,
# no video, rate-us and both shapes of the rating prompt), then makes one
# contact sheet per language: OUT/<code>.png, each screen with its name, and
# the single screens in OUT/<code>/. Nothing is written into the checkout unless
# OUT lies in it (the default is build/popup-sheets/, outside version control).
# Usage: tools/make_popup_sheets.sh [TEST_BINARY] [OUT]   (default build/asan/chilly_tests)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tests="${1:-$root/build/asan/chilly_tests}"
out="${2:-$root/build/popup-sheets}"
[ -x "$tests" ] || { echo "make_popup_sheets: no test binary at $tests (build with: cmake --preset asan && cmake --build --preset asan)" >&2; exit 2; }
montage="$(python3 "$root/tools/art/atlas.py" --which montage)"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
# The sanitizer build's GL driver leaks are not ours (see CMakeLists.txt).
SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 CHILLY_POPUP_SHOTS="$shots" \
  "$tests" --gtest_filter='Render.EveryPopupOpensInEveryLanguageWithItsOwnWords' >"$shots/run.log" 2>&1 ||
  { cat "$shots/run.log" >&2; echo "make_popup_sheets: the popups' walk failed (above)" >&2; exit 1; }
mkdir -p "$out"
font="$(fc-match -f '%{file}' 'Andika')"
for table in "$root"/content/strings/*.json; do
  lang="$(basename "$table" .json)"
  pngs=("$shots/$lang"-*.png)
  [ -e "${pngs[0]}" ] || { echo "make_popup_sheets: no screens of '$lang' were drawn" >&2; exit 1; }
  rm -rf "${out:?}/$lang"
  mkdir -p "$out/$lang"
  labels=()
  for png in "${pngs[@]}"; do
    name="$(basename "$png" .png)"
    cp "$png" "$out/$lang/${name#"$lang"-}.png"
    labels+=(-label "$lang: ${name#"$lang"-??-}" "$png")
  done
  # Half size, four across: the words stay readable at the sheet's full size.
  "$montage" -font "$font" -pointsize 22 -background '#ECE6F2' -fill '#3D2B4F' "${labels[@]}" \
    -geometry '360x590>+8+8' -tile 4x -strip -define png:exclude-chunks=date,time "$out/$lang.png"
  echo "$out/$lang.png: ${#pngs[@]} screens"
done
