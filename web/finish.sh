#!/bin/sh
# Writes the page beside a web build: index.html, the manifest, the icons, and the
# service worker with its cache named after this build's files, and gzipped copies.
set -eu
web="$1"; out="$2"
cp "$web/index.html" "$web/manifest.webmanifest" "$web/loader.js" "$out/"
for size in 192 512; do
  if [ ! -f "$out/icon-$size.png" ] || [ "$web/icon.svg" -nt "$out/icon-$size.png" ]; then
    rsvg-convert -w "$size" -h "$size" "$web/icon.svg" -o "$out/icon-$size.png"
  fi
done
cp "$web/icon.svg" "$out/icon.svg"
build="$(cat "$out/chillyrolls.js" "$out/chillyrolls.wasm" "$out/chillyrolls.data" "$out/index.html" "$out/loader.js" \
  "$out/manifest.webmanifest" "$web/sw.js" | sha256sum | cut -c1-16)"
sed "s/@BUILD@/$build/" "$web/sw.js" >"$out/sw.js"
# Gzipped copies for the server (and the download sizes).
for f in chillyrolls.js chillyrolls.wasm chillyrolls.data; do
  gzip -9 -n -c "$out/$f" >"$out/$f.gz"
done
