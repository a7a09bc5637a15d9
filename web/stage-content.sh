#!/bin/sh
# Copies what the game reads at run time from content/ into DEST for the web bundle:
# scenes, resources, settings, animations, sounds and the drawn art (PNG). SVG sources,
# notes and the art contact sheet stay out. The PNGs are re-encoded with a palette
# (pngquant, kept only where the picture stays close to the original and the file gets
# smaller), which more than halves the download, then deflated again (zopflipng, lossless);
# the checkout's files are untouched.
# With VOICES, each language's voice lines (audio/<code>/) go to VOICES/<code>/ instead:
# the page fetches a language's lines only when the game speaks it (web/finish.sh packs them).
#   web/stage-content.sh CONTENT DEST [VOICES]
set -eu
src="$1"; dest="$2"; voices="${3:-}"
rm -rf "$dest"; mkdir -p "$dest"
[ -z "$voices" ] || { rm -rf "$voices"; mkdir -p "$voices"; }
cd "$src"
find . -type f ! -name '*.svg' ! -name '*.md' ! -path './art/contact-sheet.png' | while read -r f; do
  mkdir -p "$dest/$(dirname "$f")"
  cp "$f" "$dest/$f"
done
if command -v pngquant >/dev/null; then
  # Exit status 98/99 (not smaller / quality not reached) leaves a file as it was.
  find "$dest" -name '*.png' -print0 |
    xargs -0 -P "${CHILLY_WEB_JOBS:-6}" -n 16 pngquant --force --skip-if-larger --strip --quality=70-100 \
      --speed 3 --ext .png 2>/dev/null || true
else
  echo "stage-content: pngquant is missing; the art ships unquantised (a larger download)" >&2
fi
# Then each PNG is compressed again, losslessly (the same pixels, transparent ones included),
# by zopfli's stronger deflate: about 8 % less.
if command -v zopflipng >/dev/null; then
  find "$dest" -name '*.png' -print0 |
    xargs -0 -P "${CHILLY_WEB_JOBS:-6}" -I{} zopflipng -y --iterations=5 {} {} >/dev/null
else
  echo "stage-content: zopflipng is missing; the art ships less compressed (a larger download)" >&2
fi
if [ -n "$voices" ]; then
  for d in "$dest"/audio/*/; do
    [ -d "$d" ] && mv "$d" "$voices/$(basename "$d")"
  done
fi
