#!/usr/bin/env bash
# Builds the libraries of the browser build once, from Debian's source packages, with Emscripten,
# into build/web/deps/prefix (a stamp per library: a second run does nothing). Emscripten's own
# ports download from the internet, which this build must not need.
# Usage: scripts/web-deps.sh [JOBS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# ATELIER_WEB_DEPS_DIR builds them elsewhere (a cold build beside the cached one, to time it).
deps="${ATELIER_WEB_DEPS_DIR:-$root/build/web/deps}"
src="$deps/src"
work="$deps/work"
prefix="$deps/prefix"
stamps="$deps/stamps"
jobs="${1:-6}"
mkdir -p "$src" "$work" "$prefix/include" "$prefix/lib/pkgconfig" "$stamps"

need=()
command -v emcc >/dev/null || need+=(emscripten)
command -v dpkg-source >/dev/null || need+=(dpkg-dev)
command -v tclsh >/dev/null || need+=(tcl)
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${need[@]}"
fi

# Source packages are only listed when the archive's deb-src index is known to apt.
if ! apt-cache showsrc zlib 2>/dev/null | grep -q '^Package:'; then
  list=/etc/apt/sources.list.d/atelier-web-src.sources
  echo "Adding Debian's source index ($list)"
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$list"
  apt-get update
fi

# Debian's Emscripten ships its system libraries prebuilt (a frozen cache). Its JavaScript tools
# need Debian's node modules (acorn), which a node from elsewhere on the PATH does not look for.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Each library is compiled as the game is: optimised, wasm SIMD allowed (the CPU compositor's
# kernels use it through Highway).
export CFLAGS="-O2 -msimd128" CXXFLAGS="-O2 -msimd128"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
              -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

# fetch PKG GLOB: the source package's upstream tarball, downloaded once, unpacked into work/.
fetch() {
  local pkg="$1" glob="$2"
  if ! ls "$src"/$glob >/dev/null 2>&1; then
    # apt speaks on stdout; only the folder may be printed there
    (cd "$src" && apt-get source --download-only "$pkg") >&2
  fi
  local tarball
  tarball="$(ls "$src"/$glob | head -1)"
  local dir="$work/$pkg"
  rm -rf "$dir" && mkdir -p "$dir"
  tar -xf "$tarball" -C "$dir" --strip-components=1
  echo "$dir"
}

done_already() { [ -f "$stamps/$1" ]; }
mark() { touch "$stamps/$1"; echo "== $1 built"; }

cmake_lib() {  # cmake_lib NAME SOURCE_DIR [cmake options...]
  local name="$1" dir="$2"; shift 2
  rm -rf "$work/$name-build"
  emcmake cmake -S "$dir" -B "$work/$name-build" "${cmake_common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; echo "web-deps: configuring $name failed ($work/$name.log)"; exit 1; }
  cmake --build "$work/$name-build" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name-build" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; echo "web-deps: building $name failed ($work/$name.log)"; exit 1; }
}

if ! done_already zlib; then
  d="$(fetch zlib 'zlib_*.orig.tar.*')"
  # Debian's tarball lacks the Windows resources zlib's CMake file names, and its configure
  # rejects emcc: the fifteen files are compiled here.
  objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc $CFLAGS -DHAVE_UNISTD_H -c "$d/$f.c" -o "$work/zlib-$f.o"
    objs+=("$work/zlib-$f.o")
  done
  emar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$d/zlib.h" "$d/zconf.h" "$prefix/include/"
  printf 'prefix=%s\nName: zlib\nDescription: zlib\nVersion: 1.2.13\nLibs: -L${prefix}/lib -lz\nCflags: -I${prefix}/include\n' \
    "$prefix" > "$prefix/lib/pkgconfig/zlib.pc"
  mark zlib
fi

if ! done_already libpng; then
  d="$(fetch libpng1.6 'libpng1.6_*.orig.tar.*')"
  cmake_lib libpng "$d" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DPNG_ARM_NEON=off
  mark libpng
fi

if ! done_already libjpeg; then
  d="$(fetch libjpeg-turbo 'libjpeg-turbo_*.orig.tar.*')"
  # CMake reads type sizes wrongly out of a JavaScript program: wasm32 gives them here.
  cmake_lib libjpeg "$d" -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DCMAKE_INSTALL_LIBDIR="$prefix/lib"  # a relative one is taken from the working folder
  mark libjpeg
fi

if ! done_already libdeflate; then
  d="$(fetch libdeflate 'libdeflate_*.orig.tar.*')"
  # This version builds with a plain Makefile: its library sources are compiled here.
  objs=()
  for c in "$d"/lib/*.c "$d"/lib/*/*.c; do
    o="$work/deflate-$(basename "$(dirname "$c")")-$(basename "$c" .c).o"
    emcc $CFLAGS -I"$d" -c "$c" -o "$o"
    objs+=("$o")
  done
  emar rcs "$prefix/lib/libdeflate.a" "${objs[@]}"
  cp "$d/libdeflate.h" "$prefix/include/"
  printf 'prefix=%s\nName: libdeflate\nDescription: libdeflate\nVersion: 1.14\nLibs: -L${prefix}/lib -ldeflate\nCflags: -I${prefix}/include\n' \
    "$prefix" > "$prefix/lib/pkgconfig/libdeflate.pc"
  mark libdeflate
fi

if ! done_already ogg; then
  d="$(fetch libogg 'libogg_*.orig.tar.*')"
  sizes=()
  for kv in INT16_SIZE=2 UINT16_SIZE=2 INT32_SIZE=4 UINT32_SIZE=4 INT64_SIZE=8 SHORT_SIZE=2 INT_SIZE=4 LONG_SIZE=4 LONG_LONG_SIZE=8; do
    sizes+=("-D${kv}" "-DHAVE_${kv%%=*}=TRUE")
  done
  cmake_lib ogg "$d" "${sizes[@]}" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF -DCMAKE_INSTALL_LIBDIR=lib
  mark ogg
fi

if ! done_already vorbis; then
  d="$(fetch libvorbis 'libvorbis_*.orig.tar.*')"
  cmake_lib vorbis "$d" -DCMAKE_INSTALL_LIBDIR=lib
  mark vorbis
fi

if ! done_already freetype; then
  d="$(fetch freetype 'freetype_*dfsg.orig.tar.*')"
  cmake_lib freetype "$d" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DCMAKE_INSTALL_LIBDIR=lib
  mark freetype
fi

if ! done_already harfbuzz; then
  d="$(fetch harfbuzz 'harfbuzz_*.orig.tar.*')"
  cmake_lib harfbuzz "$d" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GLIB=OFF \
    -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DCMAKE_INSTALL_LIBDIR=lib
  mark harfbuzz
fi

if ! done_already sdl2; then
  d="$(fetch libsdl2 'libsdl2_*.orig.tar.*')"
  cmake_lib sdl2 "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DCMAKE_INSTALL_LIBDIR=lib
  mark sdl2
fi

if ! done_already sdl2_ttf; then
  d="$(fetch libsdl2-ttf 'libsdl2-ttf_*.orig.tar.*')"
  cmake_lib sdl2_ttf "$d" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DCMAKE_INSTALL_LIBDIR=lib
  mark sdl2_ttf
fi

if ! done_already sdl2_mixer; then
  d="$(fetch libsdl2-mixer 'libsdl2-mixer_*.orig.tar.*')"
  # Our sounds are WAV and Ogg Vorbis: every other decoder stays out.
  cmake_lib sdl2_mixer "$d" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VORBIS=VORBISFILE \
    -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF -DCMAKE_INSTALL_LIBDIR=lib
  mark sdl2_mixer
fi

if ! done_already sqlite3; then
  d="$(fetch sqlite3 'sqlite3_*.orig.tar.xz')"
  # The amalgamation is generated by the host's tools, then compiled for the browser.
  (cd "$d" && CFLAGS=-O1 CXXFLAGS= ./configure --disable-tcl >"$work/sqlite3.log" 2>&1 &&
    make -j "$jobs" sqlite3.c >>"$work/sqlite3.log" 2>&1) || { tail -30 "$work/sqlite3.log"; exit 1; }
  # One thread, no extension loading: the browser build has neither.
  emcc $CFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -c "$d/sqlite3.c" \
    -o "$work/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$d/sqlite3.h" "$d/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$d/sqlite3.h" "$prefix/include/"
  version="$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$d/sqlite3.h")"
  printf 'prefix=%s\nName: sqlite3\nDescription: SQLite\nVersion: %s\nLibs: -L${prefix}/lib -lsqlite3\nCflags: -I${prefix}/include\n' \
    "$prefix" "$version" > "$prefix/lib/pkgconfig/sqlite3.pc"
  mark sqlite3
fi

if ! done_already pixman; then
  d="$(fetch pixman 'pixman_*.orig.tar.*')"
  (cd "$d" && emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared --enable-static --disable-gtk --disable-libpng \
      --disable-openmp --disable-mmx --disable-sse2 --disable-ssse3 --disable-vmx --disable-arm-simd --disable-arm-neon \
      --disable-arm-iwmmxt --disable-mips-dspr2 --disable-loongson-mmi --disable-gcc-inline-asm \
      >"$work/pixman.log" 2>&1 &&
    emmake make -C pixman -j "$jobs" install >>"$work/pixman.log" 2>&1 &&
    cp pixman-1.pc "$prefix/lib/pkgconfig/") || { tail -30 "$work/pixman.log"; exit 1; }
  mark pixman
fi

if ! done_already highway; then
  d="$(fetch highway 'highway_*.orig.tar.*')"
  cmake_lib highway "$d" -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF -DBUILD_TESTING=OFF \
    -DHWY_WARNINGS_ARE_ERRORS=OFF -DCMAKE_INSTALL_LIBDIR=lib
  mark highway
fi

if ! done_already utf8proc; then
  d="$(fetch utf8proc 'utf8proc_*.orig.tar.*')"
  cmake_lib utf8proc "$d" -DUTF8PROC_INSTALL=ON -DCMAKE_INSTALL_LIBDIR=lib
  [ -f "$prefix/lib/pkgconfig/libutf8proc.pc" ] ||
    printf 'prefix=%s\nName: libutf8proc\nDescription: utf8proc\nVersion: 2.8.0\nLibs: -L${prefix}/lib -lutf8proc\nCflags: -I${prefix}/include -DUTF8PROC_STATIC\n' \
      "$prefix" > "$prefix/lib/pkgconfig/libutf8proc.pc"
  mark utf8proc
fi

if ! done_already unibreak; then
  # libunibreak's own source package is missing from the archive; EFL carries the library whole
  # in its source package. Only that folder is unpacked.
  ls "$src"/efl_*.orig.tar.* >/dev/null 2>&1 || (cd "$src" && apt-get source --download-only efl)
  tarball="$(ls "$src"/efl_*.orig.tar.* | head -1)"
  d="$work/unibreak"
  rm -rf "$d" && mkdir -p "$d"
  tar -xf "$tarball" -C "$d" --strip-components=4 --wildcards '*/src/static_libs/libunibreak/*'
  objs=()
  for c in "$d"/*.c; do
    # Some tables are compiled as part of the file that uses them.
    grep -q "#include \"$(basename "$c")\"" "$d"/*.c && continue
    o="$work/unibreak-$(basename "$c" .c).o"
    emcc $CFLAGS -I"$d" -c "$c" -o "$o"
    objs+=("$o")
  done
  emar rcs "$prefix/lib/libunibreak.a" "${objs[@]}"
  cp "$d"/*.h "$prefix/include/"
  printf 'prefix=%s\nName: libunibreak\nDescription: libunibreak\nVersion: 4\nLibs: -L${prefix}/lib -lunibreak\nCflags: -I${prefix}/include\n' \
    "$prefix" > "$prefix/lib/pkgconfig/libunibreak.pc"
  mark unibreak
fi

if ! done_already fmt; then
  d="$(fetch fmtlib 'fmtlib_*.orig.tar.*')"
  cmake_lib fmt "$d" -DFMT_TEST=OFF -DFMT_DOC=OFF -DCMAKE_INSTALL_LIBDIR=lib
  mark fmt
fi

if ! done_already json; then
  d="$(fetch nlohmann-json3 'nlohmann-json3_*.orig.tar.*')"
  cmake_lib json "$d" -DJSON_BuildTests=OFF -DJSON_Install=ON -DCMAKE_INSTALL_DATADIR=lib
  mark json
fi

if ! done_already curl-headers; then
  # Only the headers: the engine's web client opens curl at run time, and the browser has none.
  ls "$src"/curl_*.orig.tar.* >/dev/null 2>&1 || (cd "$src" && apt-get source --download-only curl)
  tarball="$(ls "$src"/curl_*.orig.tar.* | head -1)"
  mkdir -p "$prefix/include/curl"
  tar -xf "$tarball" -C "$prefix/include/curl" --strip-components=3 --wildcards '*/include/curl/*.h'
  mark curl-headers
fi

echo "web-deps: the libraries are in $prefix"
