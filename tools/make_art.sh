#!/usr/bin/env bash
# Re-creates the sprite kit from its sources:
#   1. tools/art/build.py writes the generated SVGs to content/art/src/ and
#      content/art/sprites.json (hand-made SVGs in src/ are left alone);
#   2. every SVG under content/art/src/ is rasterised with rsvg-convert into a
#      scratch folder, and tools/art/atlas.py packs the sprites into atlas
#      pages (content/art/atlas/, indexed by content/art/atlas.json); sprites
#      too large to pack stay PNGs of their own under content/art/ (PNGs of
#      sprites without a source, or packed now, are removed);
#   3. content/art/contact-sheet.png shows every sprite with its name;
#   4. tools/check_kit.py checks the result.
# The output is byte-identical from run to run on the same Debian release.
# Usage: tools/make_art.sh [--no-install]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
art="$root/content/art"
src="$art/src"
[ "${1:-}" = "--no-install" ] || "$here/ensure_tools.sh"
export LC_ALL=C
montage="$(python3 "$here/art/atlas.py" --which montage)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT

python3 "$here/art/build.py"

# 2. Rasterise, eight at a time (rsvg-convert writes no time stamps), then pack.
"$here/art/rasterise.sh" "$src" "$stage"
python3 "$here/art/atlas.py" "$stage" "$art"
find "$art" -path "$src" -prune -o -type d -empty -print | xargs -r rmdir

# 3. Contact sheet: every sprite scaled into a tile, its name below it, on
# a light lilac ground so white parts show.
labels=()
while IFS= read -r -d '' png; do
  rel="${png#$stage/}"
  labels+=(-label "${rel%.png}" "$png")
done < <(find "$stage" -name '*.png' -print0 | sort -z)
"$montage" -font "$(fc-match -f '%{file}' 'Andika')" -pointsize 12 -background '#ECE6F2' -fill '#3D2B4F' \
  "${labels[@]}" -geometry '176x150>+6+6' -tile 11x -strip \
  -define png:exclude-chunks=date,time -define png:compression-level=9 \
  -dither None -colors 256 "PNG8:$art/contact-sheet.png"

python3 "$here/check_kit.py" art
