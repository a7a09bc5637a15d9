#!/bin/sh
# Rasterises every SVG under SRC to the PNG of the same path under DEST,
# eight at a time, with rsvg-convert (which writes no time stamps).
# Usage: rasterise.sh SRC DEST
set -eu
find "$1" -name '*.svg' -print0 | sort -z | xargs -0 -n 1 -P 8 sh -c '
  rel="${3#$1/}"; out="$2/${rel%.svg}.png"
  mkdir -p "$(dirname "$out")"
  rsvg-convert --format=png --output="$out.tmp" "$3" && mv -f "$out.tmp" "$out"
' sh "$1" "$2"
