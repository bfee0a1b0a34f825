#!/usr/bin/env bash
# Builds the game for the browser into build-web/site/: the C libraries it needs from Debian's
# source packages (once, kept in build-web/deps/), then the game with Debian's emscripten, then the
# page around it. Emscripten's ports are never used: they download from outside.
#
#   scripts/web-build.sh          deps (when missing), game, site
#   scripts/web-build.sh deps     the libraries only
set -euo pipefail
# hb-subset reads the game's letters through the locale, and a minimal root or a container sets none
# (it then refuses every Vietnamese letter); C.UTF-8 is in every Debian.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=${WEB_BUILD:-$ROOT/build-web}
DEPS=$OUT/deps
PREFIX=$DEPS/prefix
JOBS=${JOBS:-$(nproc)}

# Debian's emscripten freezes its shared cache and its config says so: a private copy of each lets
# it build the few system libraries the game needs that the package did not prebuild.
setup_emscripten() {
  local em=$OUT/emscripten
  mkdir -p "$em"
  if [ ! -f "$em/cache.stamp" ]; then
    rm -rf "$em/cache"
    cp -r /usr/share/emscripten/cache "$em/cache"
    touch "$em/cache.stamp"
  fi
  sed -e 's/^FROZEN_CACHE = .*/FROZEN_CACHE = False/' /usr/share/emscripten/.emscripten >"$em/config"
  printf "\nCACHE = '%s'\n" "$em/cache" >>"$em/config"
  export EM_CONFIG=$em/config EM_CACHE=$em/cache
  # From -O2 on emscripten runs a JavaScript optimizer that needs Debian's node modules.
  export NODE_PATH=/usr/share/nodejs
}

# Unpacks Debian's source of `package` into $DEPS/src/ (once per version) and prints its folder.
debian_source() {
  local package=$1 version dir
  version=$(apt-cache showsrc "$package" | awk '/^Version:/ { print $2; exit }')
  [ -n "$version" ] || { echo "web-build: no source for $package (is the deb-src entry there? run scripts/install-deps.sh web)" >&2; exit 1; }
  dir=$DEPS/src/$package-$version
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$dir.tmp"
    mkdir -p "$dir.tmp"
    # As root apt would hand the download to its own user, who cannot write here, and say so.
    local sandbox=()
    [ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
    (cd "$dir.tmp" && apt-get "${sandbox[@]}" source -qq "$package=$version" >/dev/null)
    mv "$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
    rm -rf "$dir.tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Runs `build_<name>` on the source once per source version, set of flags and patches
# (platform/web/patches/<name>-*.patch, applied to a copy); a second run skips it.
dep() {
  local name=$1 package=$2 src stamp patches
  src=$(debian_source "$package")
  stamp=$DEPS/stamps/$name
  patches=$(find "$ROOT/platform/web/patches" -name "$name-*.patch" | sort)
  local want
  want="$(basename "$src") $({ declare -f "build_$name"; [ -z "$patches" ] || cat $patches; } | sha256sum | cut -c1-16)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return; fi
  echo "web-build: building $name from $(basename "$src")"
  rm -rf "$DEPS/build/$name"
  mkdir -p "$DEPS/build/$name" "$DEPS/stamps"
  if [ -n "$patches" ]; then
    cp -r "$src" "$DEPS/build/$name/patched"
    for patch in $patches; do patch -s -d "$DEPS/build/$name/patched" -p1 <"$patch"; done
    src=$DEPS/build/$name/patched
  fi
  (cd "$DEPS/build/$name" && "build_$name" "$src") >"$DEPS/build/$name.log" 2>&1 ||
    { tail -40 "$DEPS/build/$name.log" >&2; echo "web-build: $name failed; log in $DEPS/build/$name.log" >&2; exit 1; }
  echo "$want" >"$stamp"
}

# Every library is static, small before fast, for the one page that links them.
CFLAGS_WEB="-Oz"
cmake_dep() {
  local src=$1
  shift
  emcmake cmake -S "$src" -B . -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_C_FLAGS_MINSIZEREL="$CFLAGS_WEB -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build . -j "$JOBS"
  cmake --install .
}

build_zlib() {
  # Its CMake file fails on Debian's tarball; its own configure script works.
  cp -r "$1"/. .
  CFLAGS="$CFLAGS_WEB" emconfigure ./configure --static --prefix="$PREFIX"
  emmake make -j "$JOBS" libz.a
  emmake make install
}

build_png() {
  cmake_dep "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON
}

build_sdl2() {
  cmake_dep "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}

build_freetype() {
  cmake_dep "$1" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_REQUIRE_ZLIB=ON
}

build_ttf() {
  cmake_dep "$1" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}

build_image() {
  # Only JPEG: the game decodes PNG with libpng itself.
  local formats=() f
  for f in AVIF BMP GIF JXL LBM PCX PNG PNM QOI SVG TGA TIF WEBP XCF XPM XV; do formats+=("-DSDL2IMAGE_$f=OFF"); done
  cmake_dep "$1" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_JPG_SAVE=OFF "${formats[@]}"
}

build_mixer() {
  # Only WAV: the game's sounds are tones it makes as WAV in memory.
  cmake_dep "$1" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= \
    -DSDL2MIXER_WAVE=ON
}

build_sqlite() {
  # The amalgamation is made by its native build (tclsh), then compiled for the browser. One
  # connection per file and no other process: no threads, no shared-memory index for the WAL,
  # and a WAL kept small, since every save copies the files whole into the browser's storage.
  cp -r "$1"/. src
  (cd src && ./configure >/dev/null && make sqlite3.c)
  emcc $CFLAGS_WEB -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=16 -DSQLITE_DEFAULT_JOURNAL_SIZE_LIMIT=65536 -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_DQS=0 -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK \
    -c src/sqlite3.c -o sqlite3.o
  emar rcs libsqlite3.a sqlite3.o
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  cp libsqlite3.a "$PREFIX/lib/"
  cp src/sqlite3.h "$PREFIX/include/"
}

build_deps() {
  dep zlib zlib
  dep png libpng1.6
  dep sdl2 libsdl2
  dep freetype freetype
  dep ttf libsdl2-ttf
  dep image libsdl2-image
  dep mixer libsdl2-mixer
  dep sqlite sqlite3
  # Header-only, from Debian's package as the desktop build has it.
  mkdir -p "$PREFIX/include"
  rm -rf "$PREFIX/include/nlohmann"
  cp -r /usr/include/nlohmann "$PREFIX/include/nlohmann"
}

setup_emscripten
build_deps
[ "${1:-}" = deps ] && exit 0

# DejaVu Sans cut down to what the game can show: Latin with every Vietnamese letter (the bots'
# names and the downloaded app names are written in it), punctuation, the suits, and whatever
# else the game's own texts hold. About a tenth of the whole fonts, which would be most of the
# page's download.
make_fonts() {
  local fonts=$OUT/fonts own
  mkdir -p "$fonts"
  own=$(git ls-files '*.cpp' '*.h' | grep -vE '^(tests|fuzz|bench)/' | xargs cat | grep -oP '[^\x00-\x7F]' | sort -u | tr -d '\n')
  local ranges=20-7E,A0-17F,1A0-1B0,300-303,309,323,1EA0-1EF9,2000-206F,20AB,2190-2193,2212,2260,2660-2667
  for face in DejaVuSans DejaVuSans-Bold; do
    hb-subset --text="$own" --unicodes+="$ranges" --output-file="$fonts/$face.ttf" \
      "/usr/share/fonts/truetype/dejavu/$face.ttf"
  done
}

# The game itself, with the folders' own CMake files and the libraries above.
build_game() {
  make_fonts
  emcmake cmake -S "$ROOT" -B "$OUT/game" -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DPOKER_WEB_FONTS="$OUT/fonts" >"$OUT/configure.log" ||
    { cat "$OUT/configure.log"; exit 1; }
  cmake --build "$OUT/game" -j "$JOBS"
}

# The icons, drawn by the game's own art with poker-icon, a desktop program built on the side.
build_icons() {
  local tools=$OUT/tools
  cmake -S "$ROOT" -B "$tools" -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$OUT/tools.log" || { cat "$OUT/tools.log"; exit 1; }
  cmake --build "$tools" -j "$JOBS" --target poker-icon >>"$OUT/tools.log" || { tail -40 "$OUT/tools.log"; exit 1; }
  "$tools/app/poker-icon" 192 "$1/icon-192.png"
  "$tools/app/poker-icon" 512 "$1/icon-512.png"
}

# The site as served: the page, the game, the icons and the service worker that keeps them
# offline, named after a digest of them all so that a new build replaces the old copy; each file
# also gzipped for the server to send.
build_site() {
  local site=$OUT/site files=(index.html page.js manifest.webmanifest poker.js poker.wasm icon-192.png icon-512.png)
  rm -rf "$site.tmp"
  mkdir -p "$site.tmp"
  cp platform/web/site/index.html platform/web/site/page.js platform/web/site/manifest.webmanifest \
    "$OUT/game/app/web/poker.js" "$OUT/game/app/web/poker.wasm" "$site.tmp/"
  build_icons "$site.tmp"
  local digest list
  digest=$(cd "$site.tmp" && cat "${files[@]}" | sha256sum | cut -c1-16)
  list="'./', $(printf "'%s', " "${files[@]}")"
  sed -e "s/@BUILD@/$digest/" -e "s|@FILES@|${list%, }|" platform/web/site/sw.js >"$site.tmp/sw.js"
  local f
  for f in "$site.tmp"/*; do gzip -9 -n -k "$f"; done
  rm -rf "$site"
  mv "$site.tmp" "$site"
  echo "web-build: the site is in $site (build $digest)"
}

build_game
build_site
