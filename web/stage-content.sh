#!/bin/sh
# Copies what the game reads at run time from content/ into DEST for the web bundle:
# scenes, resources, settings, animations, sounds and the drawn art (PNG). SVG sources,
# notes and the art contact sheet stay out.
set -eu
src="$1"; dest="$2"
rm -rf "$dest"; mkdir -p "$dest"
cd "$src"
find . -type f ! -name '*.svg' ! -name '*.md' ! -path './art/contact-sheet.png' | while read -r f; do
  mkdir -p "$dest/$(dirname "$f")"
  cp "$f" "$dest/$f"
done
