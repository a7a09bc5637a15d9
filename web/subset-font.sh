#!/bin/sh
# Writes the second face (the letters the first lacks: Cyrillic) for the web bundle with only
# the characters the game can draw with it: every character of the string tables, plus Latin,
# Cyrillic and the common punctuation whole (a new text needs no new subset). The outlines,
# hinting and metrics of the glyphs kept are the font's own. Without pyftsubset (fonttools)
# the whole font is copied (a larger download).
#   web/subset-font.sh FONT STRINGS_DIR OUT
set -eu
font="$1"; strings="$2"; out="$3"
mkdir -p "$(dirname "$out")"
if command -v pyftsubset >/dev/null; then
  text="$(mktemp)"
  trap 'rm -f "$text"' EXIT
  cat "$strings"/*.json >"$text"
  pyftsubset "$font" --text-file="$text" --unicodes="U+0020-007E,U+00A0-017F,U+0400-052F,U+2010-205E,U+20AC" \
    --output-file="$out" 2>/dev/null
else
  echo "subset-font: pyftsubset is missing; the whole of $(basename "$font") ships (a larger download)" >&2
  cp "$font" "$out"
fi
