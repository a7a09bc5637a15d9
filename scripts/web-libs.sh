#!/usr/bin/env bash
# Builds the libraries of the web build (SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, FreeType, Box2D,
# SQLite) for WebAssembly from Debian's own source packages with Debian's emscripten.
#
#   scripts/web-libs.sh          print the install prefix on the last line of stdout
#
# Sources come from `apt-get source` into a cache outside the checkout
# ($CHILLY_WEB_CACHE, default ~/.cache/chillyrolls/web), keyed by package version, and each
# library is built there once: a second run with the same versions and the same recipe reuses it.
# A deb-src entry is derived from the machine's own apt entry when none exists. Nothing is
# downloaded from anywhere else, and emscripten's ports are never used.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${CHILLY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/chillyrolls/web}"
jobs="${CHILLY_WEB_JOBS:-6}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

sources_pkgs=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype box2d sqlite3)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
log() { echo "web-libs: $*" >&2; }

# ---- a deb-src entry made from the machine's own Debian entries --------------------------------
have_deb_src() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -qE '^[[:space:]]*(Types:.*[[:space:]]deb-src([[:space:]]|$)|deb-src[[:space:]])' "$f" && return 0
  done
  return 1
}
add_deb_src() {
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  local out=/etc/apt/sources.list.d/chillyrolls-deb-src
  # deb822 files: copy each enabled stanza for this release with "Types: deb" made "Types: deb-src".
  local d822
  d822="$(for f in /etc/apt/sources.list.d/*.sources; do if [ -f "$f" ]; then cat "$f"; echo; fi; done |
    awk -v cn="$codename" '
      function flush() {
        if (n && deb && mine && !off) { for (i = 1; i <= n; i++) print lines[i]; print "" }
        n = 0; deb = 0; mine = 0; off = 0
      }
      /^[[:space:]]*$/ { flush(); next }
      /^[[:space:]]*#/ { next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) deb = 1; lines[++n] = "Types: deb-src"; next }
      /^Enabled:[[:space:]]*no/ { off = 1 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == cn || index($i, cn "-") == 1) mine = 1 }
      { lines[++n] = $0 }
      END { flush() }')"
  # one-line files: "deb ..." becomes "deb-src ..." for this release's suites.
  local d1
  d1="$(for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do if [ -f "$f" ]; then cat "$f"; fi; done |
    awk -v cn="$codename" '$1 == "deb" {
        mine = 0; for (i = 2; i <= NF; i++) if ($i == cn || index($i, cn "-") == 1) mine = 1
        if (mine) { sub(/^deb[[:space:]]/, "deb-src "); print } }')"
  if [ -n "$d822" ]; then
    log "adding deb-src entries ($out.sources) from the existing apt entries"
    printf '%s\n' "$d822" | $sudo tee "$out.sources" >/dev/null
  fi
  if [ -n "$d1" ]; then
    log "adding deb-src entries ($out.list) from the existing apt entries"
    printf '%s\n' "$d1" | $sudo tee "$out.list" >/dev/null
  fi
  [ -n "$d822$d1" ] || { log "no Debian apt entry found to derive a deb-src entry from"; exit 1; }
}
if ! have_deb_src; then
  add_deb_src
  $sudo apt-get update -qq
elif ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  $sudo apt-get update -qq
fi

# ---- sources, keyed by version -----------------------------------------------------------------
mkdir -p "$cache/src" "$cache/build"
declare -A version srcdir
for p in "${sources_pkgs[@]}"; do
  # The candidate version is the one whose .dsc apt would fetch.
  dsc="$(apt-get source --print-uris -qq "$p" 2>/dev/null | awk '{print $2}' | grep '\.dsc$' | head -1)"
  [ -n "$dsc" ] || { log "apt-get source knows no source package $p"; exit 1; }
  v="${dsc#"${p}"_}"; v="${v%.dsc}"
  version[$p]="$v"
  dir="$cache/src/${p}_$v"
  if [ ! -f "$dir/.unpacked" ]; then
    log "fetching the Debian source of $p $v"
    rm -rf "$dir" "$dir.tmp"; mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get source -qq "$p=$v" >/dev/null 2>"$dir.tmp/apt.log") ||
      { cat "$dir.tmp/apt.log" >&2; exit 1; }
    top="$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
    mv "$top" "$dir"; rm -rf "$dir.tmp"; touch "$dir/.unpacked"
  fi
  srcdir[$p]="$dir"
done

emcc_version="$(emcc --version 2>/dev/null | head -1)"
key="$(printf '%s\n' "$emcc_version" "${sources_pkgs[@]}" "${version[@]}" | sha256sum | cut -c1-12)"
prefix="$cache/prefix-$key"
mkdir -p "$prefix/.stamps"

# ---- recipes -----------------------------------------------------------------------------------
# Every library is static, optimised for size, with the web's single thread.
CFLAGS_WEB="-Oz"
cmake_lib() { # name srcdir [cmake options...]
  local name="$1" src="$2"; shift 2
  local b="$cache/build/$name"
  rm -rf "$b"
  emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="$CFLAGS_WEB -DNDEBUG" -DCMAKE_CXX_FLAGS_MINSIZEREL="$CFLAGS_WEB -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 || { tail -40 "$b.log" >&2; return 1; }
  cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 && cmake --install "$b" >>"$b.log" 2>&1 ||
    { tail -40 "$b.log" >&2; return 1; }
}
build_sdl2() {
  # Without what the game never calls: the software renderer, YUV, run-length and blending
  # blits and the generated blitters (the page draws with WebGL; decoded pictures are only
  # converted, by the palette, N-to-N and generic blits that stay).
  cmake_lib sdl2 "${srcdir[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DCMAKE_C_FLAGS="-DSDL_LEAN_AND_MEAN=1 -DSDL_HAVE_BLIT_0=1 -DSDL_HAVE_BLIT_1=1 -DSDL_HAVE_BLIT_N=1"
}
build_freetype() {
  cmake_lib freetype "${srcdir[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_box2d() {
  cmake_lib box2d "${srcdir[box2d]}" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF
}
build_sqlite3() {
  # Debian ships SQLite's full source tree; its amalgamation (one sqlite3.c) is generated with the
  # native compiler and tclsh, then compiled for the web.
  local b="$cache/build/sqlite3"
  rm -rf "$b"; mkdir -p "$b"
  (cd "$b" && "${srcdir[sqlite3]}/configure" --disable-tcl >"$b.log" 2>&1 && make sqlite3.c >>"$b.log" 2>&1) ||
    { tail -40 "$b.log" >&2; return 1; }
  emcc $CFLAGS_WEB -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_DQS=0 -c "$b/sqlite3.c" -o "$b/sqlite3.o" >>"$b.log" 2>&1 || { tail -40 "$b.log" >&2; return 1; }
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/"
}
build_sdl2_image() {
  cmake_lib sdl2_image "${srcdir[libsdl2-image]}" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF
}
build_sdl2_mixer() {
  cmake_lib sdl2_mixer "${srcdir[libsdl2-mixer]}" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_WAVPACK=OFF
}
build_sdl2_ttf() {
  cmake_lib sdl2_ttf "${srcdir[libsdl2-ttf]}" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
}

# Runs one recipe unless its stamp (package version + recipe text) says it is built.
build_one() { # package recipe
  local p="$1" fn="$2"
  local stamp="$prefix/.stamps/$p"
  local want
  want="${version[$p]} $(declare -f "$fn" cmake_lib | sha256sum | cut -c1-16)"
  if [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then return 0; fi
  log "building $p ${version[$p]} for the web"
  local t0=$SECONDS
  "$fn"
  echo "$want" >"$stamp"
  log "built $p in $((SECONDS - t0)) s"
}

# Libraries that need only SDL2 wait for it; the rest build beside it (configure checks are serial).
pids=()
build_one libsdl2 build_sdl2 & pids+=($!)
build_one freetype build_freetype & pids+=($!)
build_one box2d build_box2d & pids+=($!)
build_one sqlite3 build_sqlite3 & pids+=($!)
fail=0
for pid in "${pids[@]}"; do wait "$pid" || fail=1; done
[ $fail = 0 ] || { log "a library failed to build (logs in $cache/build)"; exit 1; }
pids=()
build_one libsdl2-image build_sdl2_image & pids+=($!)
build_one libsdl2-mixer build_sdl2_mixer & pids+=($!)
build_one libsdl2-ttf build_sdl2_ttf & pids+=($!)
for pid in "${pids[@]}"; do wait "$pid" || fail=1; done
[ $fail = 0 ] || { log "a library failed to build (logs in $cache/build)"; exit 1; }
# nlohmann-json is headers only: Debian's own headers (nlohmann-json3-dev), copied into the prefix
# so the web build's include path holds no host headers.
if [ ! -d "$prefix/include/nlohmann" ] || [ /usr/include/nlohmann/json.hpp -nt "$prefix/include/nlohmann/json.hpp" ]; then
  rm -rf "$prefix/include/nlohmann"
  cp -r /usr/include/nlohmann "$prefix/include/nlohmann"
fi
echo "$prefix"
