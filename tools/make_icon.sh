#!/usr/bin/env bash
# Draws the application icon with the art kit (tools/art/app_icon.py) and writes it
# in the hicolor theme's layout under packaging/icons/: the SVG as the scalable icon
# and a PNG at each of the usual launcher sizes. Byte-identical from run to run.
# Usage: tools/make_icon.sh [--no-install]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
out="$root/packaging/icons/hicolor"
id=com.chillyrolls.game
[ "${1:-}" = "--no-install" ] || "$here/ensure_tools.sh"
export LC_ALL=C
mkdir -p "$out/scalable/apps"
python3 "$here/art/app_icon.py" "$out/scalable/apps/$id.svg"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "$out/${size}x${size}/apps"
  rsvg-convert --format=png -w "$size" -h "$size" --output="$out/${size}x${size}/apps/$id.png" \
    "$out/scalable/apps/$id.svg"
done
echo "icon: $(find "$out" -type f | wc -l) files in ${out#$root/}"
