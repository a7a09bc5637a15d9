#!/usr/bin/env bash
# Takes the store screenshots of the metainfo (packaging/screenshots/) with the autoplay:
# the order screen, the mixing step and the decoration step of one seeded visit, drawn
# by the real renderer at 720x1080. Run it after a visible change and commit the PNGs.
# With --lang CODE (a table of content/strings/, repeatable, or --lang all) it makes that
# language's set into packaging/screenshots/CODE/ instead (English: packaging/screenshots/).
# Usage: tools/make_screenshots.sh [--lang CODE ...] [GAME]   (default build/release/chillyrolls)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
langs=()
while [ "${1:-}" = "--lang" ]; do
  [ -n "${2:-}" ] || { echo "make_screenshots: --lang needs a language code" >&2; exit 2; }
  if [ "$2" = all ]; then
    for t in "$root"/content/strings/*.json; do langs+=("$(basename "$t" .json)"); done
  else
    [ -f "$root/content/strings/$2.json" ] || { echo "make_screenshots: no language '$2' in content/strings" >&2; exit 2; }
    langs+=("$2")
  fi
  shift 2
done
[ ${#langs[@]} -gt 0 ] || langs=(en)
game="${1:-$root/build/release/chillyrolls}"
convert="$(python3 "$root/tools/art/atlas.py" --which convert)"
for lang in "${langs[@]}"; do
out="$root/packaging/screenshots"
[ "$lang" = en ] || out="$out/$lang"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
SDL_AUDIODRIVER=dummy "$game" --headless --autoplay 1 --seed 3 --lang "$lang" --screenshots "$tmp" >/dev/null
mkdir -p "$out"
for step in order mixing decoration; do
  shot="$(ls "$tmp"/visit1-*-"$step".png | head -n 1)"
  # The play view only: the banner's strip above it (a test ad) is cut off. Stripped
  # of time stamps, so a rerun on an unchanged game writes the same bytes.
  "$convert" "$shot" -gravity south -crop 720x1080+0+0 +repage -strip -define png:exclude-chunks=date,time \
    "$out/$step.png"
done
rm -rf "$tmp"
ls -l "$out"
done
