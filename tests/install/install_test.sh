#!/usr/bin/env bash
# Installs the game from a build folder into a temporary prefix, moves the prefix elsewhere,
# and plays one autoplay visit from there with the checkout hidden (a private mount namespace
# lays an empty folder over it), so the game can only use the content it installed. Then checks
# the installed launcher entry, metainfo and icons with the desktop's own validators.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR   (exit 77: skipped, no mount namespace here)
set -euo pipefail
build="$(cd "$1" && pwd)"
src="$(cd "$2" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
id=com.chillyrolls.game

cmake --install "$build" --prefix "$tmp/staged" >/dev/null
mv "$tmp/staged" "$tmp/moved"
p="$tmp/moved"

fail() { echo "install test: $*" >&2; exit 1; }
[ -x "$p/bin/chillyrolls" ] || fail "no bin/chillyrolls"
[ -f "$p/share/chillyrolls/scenes/build.json" ] || fail "no content in share/chillyrolls"
[ -f "$p/share/chillyrolls/settings.json" ] || fail "no settings.json in share/chillyrolls"
[ ! -e "$p/share/chillyrolls/art/src" ] || fail "the art's SVG sources were installed"
[ -f "$p/share/chillyrolls/art/atlas.json" ] || fail "no atlas index in share/chillyrolls/art"
for page in $(python3 -c 'import json, sys; print(" ".join(json.load(open(sys.argv[1]))["pages"]))' "$src/content/art/atlas.json"); do
  [ -f "$p/share/chillyrolls/art/$page.png" ] || fail "atlas page $page was not installed"
done
for size in 16 24 32 48 64 128 256 512; do
  [ -f "$p/share/icons/hicolor/${size}x${size}/apps/$id.png" ] || fail "no ${size}px icon"
done
[ -f "$p/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

desktop-file-validate "$p/share/applications/$id.desktop"
grep -qx "Icon=$id" "$p/share/applications/$id.desktop" || fail "the launcher entry names another icon"
appstreamcli validate --no-net --pedantic "$p/share/metainfo/$id.metainfo.xml"
# The strict check of the other AppStream tool (copyright, update contact, translations, known tags only).
appstream-util --nonet validate-strict "$p/share/metainfo/$id.metainfo.xml"

# The game run with the checkout out of reach: in a mount namespace of its own (as root, or
# as an unprivileged user mapped to root), an empty tmpfs covers the source folder.
ns=(unshare --mount)
[ "$(id -u)" -eq 0 ] || ns+=(--map-root-user)
if ! "${ns[@]}" true 2>/dev/null; then
  echo "install test: skipped, no private mount namespace on this machine"
  exit 77
fi
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
out="$("${ns[@]}" env ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy SRC="$src" P="$p" sh -c '
  mount -t tmpfs -o size=1m chilly-hidden "$SRC" || exit 90
  [ ! -e "$SRC/content" ] || exit 91
  exec "$P/bin/chillyrolls" --headless --autoplay 1 --seed 5' 2>&1)" || { echo "$out"; fail "the installed game did not finish a visit (exit $?)"; }
echo "$out" | tail -n 3
echo "$out" | grep -q "^autoplay: done" || fail "the visit did not end with autoplay: done"
echo "install test: passed"
