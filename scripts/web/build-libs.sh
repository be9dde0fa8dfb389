#!/usr/bin/env bash
# Builds the libraries of the web edition as static WebAssembly libraries, from Debian's source
# packages, into a cache shared by every checkout on the machine:
#   scripts/web/build-libs.sh LINK [JOBS]
# The libraries are built once per recipe (this script), emscripten version and source version
# into CACHE_ROOT/KEY (CACHE_ROOT is $ZORANO_CACHE/web-libs, ~/.cache/zorano/web-libs unless
# set); LINK becomes a link to that folder. KEY/prefix gets the headers and the .a files; KEY/done
# says the build finished, so a second run, from any checkout, returns at once. Two builds of
# the same KEY at once take turns (flock). (Emscripten's own system libraries come prebuilt with
# Debian's package.)
set -euo pipefail
link=$(realpath -ms "${1:?usage: build-libs.sh LINK [JOBS]}")  # the link itself, not where it points
jobs=${2:-6}
packages=(zlib libpng1.6 freetype harfbuzz libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer
          fribidi pcre2 sqlite3)
# What the build depends on: this script, the compiler and the exact sources apt-get would fetch.
sources=$(apt-get source --print-uris -qq "${packages[@]}" 2>/dev/null | grep -o " [^ ]*\.dsc" ||
          echo "${packages[*]}")
key=$( { sha1sum <"$0"; emcc --version 2>/dev/null | sed -n 1p; echo "$sources"; } | sha1sum | cut -c1-16)
root=${ZORANO_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorano}/web-libs
cache=$root/$key
mkdir -p "$cache" "$(dirname "$link")"
if [ -e "$link" ] && [ ! -L "$link" ]; then rm -rf "$link"; fi  # a folder from an older build
ln -sfn "$cache" "$link"
exec 9>"$cache.lock"
flock 9
if [ -f "$cache/done" ]; then exit 0; fi
prefix=$cache/prefix src=$cache/src work=$cache/work
rm -rf "$prefix" "$work"
mkdir -p "$prefix/lib" "$prefix/include" "$src" "$work"
export NODE_PATH=/usr/share/nodejs  # Debian puts acorn there; emscripten needs it above -O0
start=$(date +%s)
log() { echo "web libraries: $* ($(( $(date +%s) - start )) s)"; }

# Debian's sources of the same suite (scripts/web/setup.sh adds the deb-src line).
cd "$src"
for p in "${packages[@]}"; do
    if ! ls -d "$src/$p"-[0-9]*/ >/dev/null 2>&1; then
        log "fetching the source of $p"
        apt-get source -qq "$p" >/dev/null 2>"$work/source-$p.log" || { cat "$work/source-$p.log"; exit 1; }
    fi
done
dir() { ls -d "$src/$1"-[0-9]*/ | head -1; }

flags="-O2"
common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
        -DCMAKE_INSTALL_LIBDIR=lib -G Ninja -Wno-dev)
cmake_build() {  # name source-dir options...
    local name=$1 dir=$2
    shift 2
    log "building $name"
    emcmake cmake -S "$dir" -B "$work/$name" "${common[@]}" "$@" >"$work/$name.log" 2>&1 &&
        cmake --build "$work/$name" -j"$jobs" >>"$work/$name.log" 2>&1 &&
        cmake --install "$work/$name" >>"$work/$name.log" 2>&1 || { tail -40 "$work/$name.log"; exit 1; }
}

log "building zlib"
(cd "$(dir zlib)" && make distclean >/dev/null 2>&1 || true
 cd "$(dir zlib)" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$prefix" &&
     emmake make -j"$jobs" libz.a && emmake make install) >"$work/zlib.log" 2>&1 || { tail -40 "$work/zlib.log"; exit 1; }

cmake_build libpng "$(dir libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

# FreeType on our zlib (with its own, the two copies clash at the link).
ft_options=(-DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
            -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include")
cmake_build freetype "$(dir freetype)" "${ft_options[@]}" -DFT_DISABLE_HARFBUZZ=ON
cmake_build harfbuzz "$(dir harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_BUILD_TESTS=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"

cmake_build SDL2 "$(dir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
    -DSDL_THREADS=OFF
cmake_build SDL2_ttf "$(dir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
    -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dharfbuzz_ROOT="$prefix" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
cmake_build SDL2_image "$(dir libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_PNG_SHARED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_build SDL2_mixer "$(dir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
    -DSDL2MIXER_WAVE=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"

log "building fribidi"
# The patched source is newer than its generated build files: build with those as they are.
no_autotools="ACLOCAL=true AUTOCONF=true AUTOMAKE=true AUTOHEADER=true"
(cd "$(dir fribidi)" && CFLAGS="$flags" emconfigure ./configure --host=wasm32-unknown-linux-gnu \
     --prefix="$prefix" --disable-shared --enable-static --disable-docs &&
     emmake make -C lib -j"$jobs" install $no_autotools && emmake make install-pkgconfigDATA $no_autotools) \
    >"$work/fribidi.log" 2>&1 || { tail -40 "$work/fribidi.log"; exit 1; }

cmake_build pcre2 "$(dir pcre2)" -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF \
    -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF -DPCRE2_BUILD_PCRE2_32=OFF

log "building sqlite3"
(mkdir -p "$work/sqlite3" && cd "$work/sqlite3" && "$(dir sqlite3)/configure" >/dev/null &&
     make sqlite3.c >/dev/null &&
     emcc $flags -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 \
          -c sqlite3.c -o sqlite3.o && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
     cp sqlite3.h sqlite3ext.h "$prefix/include/") >"$work/sqlite3.log" 2>&1 ||
    { tail -40 "$work/sqlite3.log"; exit 1; }

rm -rf "$work"  # the libraries' own build folders: only prefix/ is read from here on
echo "$key" >"$cache/done"
log "done"
