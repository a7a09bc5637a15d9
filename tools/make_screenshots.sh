#!/usr/bin/env bash
# Takes the store screenshots of the metainfo (packaging/screenshots/) with the autoplay:
# the order screen, the mixing step and the decoration step of one seeded visit, drawn
# by the real renderer at 720x1080. Run it after a visible change and commit the PNGs.
# Usage: tools/make_screenshots.sh [GAME]   (default build/release/chillyrolls)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
game="${1:-$root/build/release/chillyrolls}"
out="$root/packaging/screenshots"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
SDL_AUDIODRIVER=dummy "$game" --headless --autoplay 1 --seed 3 --screenshots "$tmp" >/dev/null
convert="$(python3 "$root/tools/art/atlas.py" --which convert)"
mkdir -p "$out"
for step in order mixing decoration; do
  shot="$(ls "$tmp"/visit1-*-"$step".png | head -n 1)"
  # The play view only: the banner's strip above it (a test ad) is cut off. Stripped
  # of time stamps, so a rerun on an unchanged game writes the same bytes.
  "$convert" "$shot" -gravity south -crop 720x1080+0+0 +repage -strip -define png:exclude-chunks=date,time \
    "$out/$step.png"
done
ls -l "$out"
