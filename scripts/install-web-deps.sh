#!/usr/bin/env bash
# Installs what the web build needs and builds the libraries the game links for WebAssembly.
#
# Debian ships emscripten but none of our libraries built for the web, so this takes Debian's
# own sources of each (`apt-get source`) and builds them with emcmake into
# build-web-deps/prefix. Source lines for apt are made from the machine's own apt configuration
# (the same archives and suites, as deb-src). Safe to run again: every finished step leaves a
# stamp and is skipped next time. Uses `sudo` when not run as root.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build-web-deps
prefix=$deps/prefix
mkdir -p "$deps/src" "$deps/build" "$prefix"

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
jobs=${WEB_DEPS_JOBS:-$(nproc)}

# --- Debian packages -------------------------------------------------------------------------
packages=(emscripten node-acorn chromium tcl dpkg-dev cmake ninja-build ca-certificates
  nlohmann-json3-dev libstb-dev python3 gzip fonts-dejavu-core fonts-wqy-microhei fonttools)
missing=()
for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
# Node's own npm comes with some node builds; Debian's npm only where none is there.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# --- source lines: deb-src twins of the machine's own Debian archives ------------------------
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
src_list=/etc/apt/sources.list.d/arena-web-src.sources
if ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  tmp=$(mktemp)
  # deb822 files: every stanza of type deb whose suites are this release's gets a deb-src twin.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$src_list" ] || continue
    awk -v rel="$codename" '
      function flush() { if (text != "" && isdeb && relok) printf "%s\n", text; text=""; isdeb=0; relok=0 }
      /^[[:space:]]*$/ { flush(); next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) isdeb=1; text = text "Types: deb-src\n"; next }
      /^Suites:/ { if (rel == "" || $0 ~ ("[[:space:]]" rel)) relok=1 }
      /^#/ { next }
      { text = text $0 "\n" }
      END { flush() }' "$f" >>"$tmp"
  done
  # One-line lists: "deb URI SUITE COMPONENTS" becomes "deb-src ...", for this release only.
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '$1 == "deb" && (rel == "" || $0 ~ ("[[:space:]]" rel)) {
        print "Types: deb-src"; n = 2
        if ($2 ~ /^\[/) { opts = $2; n = 3 }
        print "URIs: " $n; print "Suites: " $(n+1)
        comps = ""; for (i = n + 2; i <= NF; i++) comps = comps " " $i
        print "Components:" comps; print "" }' "$f" >>"$tmp"
  done
  "${sudo_cmd[@]}" install -m 644 "$tmp" "$src_list"
  rm -f "$tmp"
  "${sudo_cmd[@]}" apt-get update
fi

# --- emscripten's environment ----------------------------------------------------------------
# shellcheck source=web-env.sh
. "$root/scripts/web-env.sh"

# --- sources -----------------------------------------------------------------------------------
fetch_source() {  # fetch_source PACKAGE: unpacks Debian's source into build-web-deps/src/PACKAGE
  local pkg=$1 dir=$deps/src/$1
  [ -f "$dir/.unpacked" ] && return 0
  rm -rf "$dir.tmp" "$dir" && mkdir -p "$dir.tmp"
  (cd "$dir.tmp" && apt-get source -qq "$pkg" >/dev/null)
  local tree
  tree=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
  mv "$tree" "$dir" && rm -rf "$dir.tmp"
  touch "$dir/.unpacked"
}

build_cmake() {  # build_cmake NAME SOURCE_DIR [CMAKE ARGS...]
  local name=$1 src=$2; shift 2
  local stamp=$prefix/.built-$name
  [ -f "$stamp" ] && { echo "install-web-deps: $name already built"; return 0; }
  echo "install-web-deps: building $name"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$src" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/build/$name.log" 2>&1 ||
    { tail -30 "$deps/build/$name.log"; exit 1; }
  cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/build/$name.log" 2>&1 ||
    { tail -30 "$deps/build/$name.log"; exit 1; }
  cmake --install "$deps/build/$name" >>"$deps/build/$name.log" 2>&1 ||
    { tail -30 "$deps/build/$name.log"; exit 1; }
  touch "$stamp"
}

for p in libsdl2 libsdl2-mixer libsdl2-ttf freetype bullet sqlite3 googletest; do fetch_source "$p"; done

# The system libraries of emscripten (libc, libc++, ...) go into its cache once.
if [ ! -f "$EM_CACHE/.arena-warm" ]; then
  echo 'int main(){return 0;}' >"$deps/warm.cpp"
  em++ -O2 "$deps/warm.cpp" -o "$deps/warm.js" -sUSE_SDL=0 >/dev/null 2>&1
  touch "$EM_CACHE/.arena-warm"
fi

build_cmake sdl2 "$deps/src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build_cmake freetype "$deps/src/freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_cmake sdl2-ttf "$deps/src/libsdl2-ttf" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype"
build_cmake sdl2-mixer "$deps/src/libsdl2-mixer" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2"
build_cmake bullet "$deps/src/bullet" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
  -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DUSE_DOUBLE_PRECISION=OFF
build_cmake googletest "$deps/src/googletest" -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON

# SQLite: the single-file source is made natively first (it needs tclsh), then compiled for the web.
if [ ! -f "$prefix/.built-sqlite3" ]; then
  echo "install-web-deps: building sqlite3"
  sq=$deps/build/sqlite3 && rm -rf "$sq" && mkdir -p "$sq"
  (cd "$sq" && "$deps/src/sqlite3/configure" >"$sq.log" 2>&1 && make -j "$jobs" sqlite3.c >>"$sq.log" 2>&1) ||
    { tail -30 "$sq.log"; exit 1; }
  emcc -O2 -c "$sq/sqlite3.c" -o "$sq/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  emar rcs "$prefix/lib/libsqlite3.a" "$sq/sqlite3.o"
  cp "$sq/sqlite3.h" "$prefix/include/"
  touch "$prefix/.built-sqlite3"
fi

# Header-only libraries come from the native packages: the same headers serve both builds.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/include/stb "$prefix/include/"

# --- the browser test's driver, from npm, without a browser of its own -----------------------
if [ ! -d "$root/web/test/node_modules/puppeteer-core" ]; then
  (cd "$root/web/test" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
fi
echo "install-web-deps: done"
