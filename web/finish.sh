#!/bin/sh
# Writes the page beside a web build: index.html (with its content policy), the page's
# script and style, the manifest, the icons, content-hashed copies of the big files named
# in build.json, the service worker named after this build, and gzipped copies.
# With VOICES (web/stage-content.sh's folder of each language's voice lines), one pack per
# language too, named in build.json with where each clip lies in it.
#   web/finish.sh WEB_DIR BUILD_DIR SETTINGS_JSON HEAP_CEILING_BYTES [VOICES]
set -eu
web="$1"; out="$2"; settings="$3"; ceiling="$4"; voices="${5:-}"
cp "$web/manifest.webmanifest" "$web/loader.js" "$web/page.css" "$out/"
cp "$web/icon.svg" "$out/icon.svg"
# The icon on a full square (home screens mask or round it themselves), its art inside
# the middle 80 % that every mask keeps.
{
  echo '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512"><rect width="512" height="512" fill="#5ec8f2"/>'
  echo '<g transform="translate(51.2 51.2) scale(0.8)">'
  sed -e '1d' -e '$d' "$web/icon.svg"
  echo '</g></svg>'
} >"$out/icon-full.svg"
draw() {  # draw SVG SIZE PNG, when the PNG is missing or older than the art
  if [ ! -f "$3" ] || [ "$web/icon.svg" -nt "$3" ]; then rsvg-convert -w "$2" -h "$2" "$1" -o "$3"; fi
}
draw "$web/icon.svg" 192 "$out/icon-192.png"
draw "$web/icon.svg" 512 "$out/icon-512.png"
draw "$out/icon-full.svg" 512 "$out/icon-maskable-512.png"
draw "$out/icon-full.svg" 180 "$out/icon-180.png"
rm -f "$out/icon-full.svg"

# The big files under names that change with their content: a cached copy is never stale,
# and one build's files never mix with another's.
rm -f "$out"/chillyrolls.????????????????.* "$out"/chillyrolls.js.gz "$out"/chillyrolls.wasm.gz "$out"/chillyrolls.data.gz
entries=""
for kind in js wasm data; do
  f="$out/chillyrolls.$kind"
  hash="$(sha256sum "$f" | cut -c1-16)"
  name="chillyrolls.$hash.$kind"
  cp "$f" "$out/$name"
  gzip -9 -n -c "$f" >"$out/$name.gz"
  entries="$entries${entries:+, }\"$kind\": {\"name\": \"$name\", \"size\": $(wc -c <"$f")}"
done
# A language's voice lines: its clips one after another in one file (the page writes each
# to content/audio/<code>/ when the game speaks that language), and where each one lies.
packs=""
[ -z "$voices" ] || for dir in "$voices"/*/; do
  [ -d "$dir" ] || continue
  code="$(basename "$dir")"
  pack="$out/voices.pack"
  : >"$pack"
  list=""; at=0
  for f in $(cd "$dir" && LC_ALL=C ls); do
    case "$f" in *[!A-Za-z0-9._-]*) echo "finish: $dir$f: a voice clip's name may hold only letters, digits, . _ -" >&2; exit 1 ;; esac
    n="$(wc -c <"$dir/$f")"
    cat "$dir/$f" >>"$pack"
    list="$list${list:+, }[\"$f\", $at, $n]"
    at=$((at + n))
  done
  name="chillyrolls.$(sha256sum "$pack" | cut -c1-16).data"
  mv "$pack" "$out/$name"
  gzip -9 -n -c "$out/$name" >"$out/$name.gz"
  packs="$packs${packs:+, }\"$code\": {\"name\": \"$name\", \"size\": $at, \"clips\": [$list]}"
done
build="$(cat "$out"/chillyrolls.????????????????.js "$out"/chillyrolls.????????????????.wasm \
  "$out"/chillyrolls.????????????????.data "$web/index.html" "$web/loader.js" "$web/page.css" \
  "$web/manifest.webmanifest" "$web/sw.js" "$settings" | sha256sum | cut -c1-16)"
echo "{\"build\": \"$build\", \"memoryCeiling\": $ceiling, \"files\": {$entries}, \"voices\": {$packs}}" >"$out/build.json"

# The content policy: scripts only from this origin (and the runtime's script, which the
# page downloads itself and starts from memory), compiled WebAssembly, and requests to
# this origin and to the origins of the studio's catalogue (ServerIconAD.fetchURL) and of
# web/icon-hosts.txt (where the catalogue's icons live, when not on the catalogue's host).
catalogue="$(sed -n 's|.*"ServerIconAD\.fetchURL" *: *"\(https\{0,1\}://[^/"]*\).*|\1|p' "$settings")"
hosts="$(grep -v '^#' "$web/icon-hosts.txt" 2>/dev/null | tr '\n' ' ' || true)"
csp="default-src 'self'; script-src 'self' blob: 'wasm-unsafe-eval'; connect-src 'self' $catalogue $hosts;"
csp="$csp img-src 'self'; style-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'"
csp="$(echo "$csp" | tr -s ' ' | sed 's/ ;/;/')"
sed "s|@CSP@|$csp|" "$web/index.html" >"$out/index.html"
sed -e "s/@BUILD@/$build/" -e "s|@CATALOGUE@|$catalogue|" "$web/sw.js" >"$out/sw.js"
# Gzipped copies of the page's own files too (the server sends them where the browser takes gzip).
for f in index.html loader.js page.css sw.js manifest.webmanifest icon.svg build.json; do
  gzip -9 -n -c "$out/$f" >"$out/$f.gz"
done
