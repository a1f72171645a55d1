#!/usr/bin/env bash
# Builds the browser build's third-party libraries once, from Debian's source packages, with
# Debian's emscripten, into the web cache (SPLATDASH_WEB_CACHE, default .cache/web): sources in
# src/, the installed headers and archives in prefix/. Each library is built once (a stamp file
# in stamps/ says so); a later run, and every build of the game, reuses them.
# Usage: scripts/web-deps.sh   -> prints the prefix folder
set -euo pipefail
cd "$(dirname "$0")/.."
source cmake/web/env.sh
cache=$SPLATDASH_WEB_CACHE
src=$cache/src
prefix=$cache/prefix
stamps=$cache/stamps
work=$cache/work
mkdir -p "$src" "$prefix" "$stamps" "$work"
jobs=$(nproc)
# What every library is compiled with: the game's own optimisation, no threads.
export CFLAGS="-O2" CXXFLAGS="-O2"

source_of() { bash scripts/debian-source.sh "$1" "$src"; }
built() { [ -f "$stamps/$1" ]; }
done_with() { touch "$stamps/$1"; echo "web-deps: $1 built" >&2; }
cmake_lib() {  # cmake_lib NAME SOURCE-DIR [CMAKE-ARGS...] [-- TARGETS...]: all targets without any
  local name=$1 dir=$2 args=() targets=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift && targets=("$@")
  rm -rf "$work/$name"
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "${args[@]}" >"$work/$name.log"
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$work/$name" -j "$jobs" --target "${targets[@]}" >>"$work/$name.log"
  else
    cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log"
    cmake --install "$work/$name" >>"$work/$name.log"
  fi
}

if ! built bullet; then
  dir=$(source_of bullet)
  cmake_lib bullet "$dir" -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_CMAKE_FILES=OFF \
    -DUSE_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD=OFF -- LinearMath BulletCollision BulletDynamics
  # The three libraries the engine links and their headers, in the layout of Debian's package.
  mkdir -p "$prefix/lib" "$prefix/include/bullet"
  find "$work/bullet/src" -name '*.a' -exec cp {} "$prefix/lib/" \;
  (cd "$dir/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)
  done_with bullet
fi

if ! built recast; then
  dir=$(source_of recastnavigation)
  cmake_lib recast "$dir" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
    -DRECASTNAVIGATION_EXAMPLES=OFF
  done_with recast
fi

if ! built freetype; then
  dir=$(source_of freetype)
  cmake_lib freetype "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  done_with freetype
fi

# SQLite: its one-file amalgamation is made natively (a tclsh step), then compiled by emcc.
if ! built sqlite; then
  dir=$(source_of sqlite3)
  rm -rf "$work/sqlite" && mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$dir/configure" --disable-tcl >"$work/sqlite.log" && make sqlite3.c >>"$work/sqlite.log")
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  cp "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/"
  done_with sqlite
fi

# OpenSSL 3: only libcrypto, generic C code with no threads, sockets or engines.
if ! built openssl; then
  dir=$(source_of openssl)
  rm -rf "$work/openssl" && cp -a "$dir" "$work/openssl"
  (cd "$work/openssl" &&
    CC=emcc AR=emar RANLIB=emranlib CFLAGS="-O2" ./Configure linux-generic32 no-asm no-threads no-shared \
      no-dso no-engine no-tests no-sock no-ui-console no-afalgeng no-async \
      -DOPENSSL_NO_SECURE_MEMORY --prefix="$prefix" --libdir=lib >"$work/openssl.log" &&
    make -j "$jobs" build_generated >>"$work/openssl.log" && make -j "$jobs" libcrypto.a >>"$work/openssl.log")
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$work/openssl/libcrypto.a" "$prefix/lib/"
  cp -r "$work/openssl/include/openssl" "$prefix/include/"
  done_with openssl
fi

# ICU 72: its build runs its own tools, so a native build comes first; the cross build then
# takes the common library (character properties, case mapping, NFC, which need no data file).
if ! built icu; then
  dir=$(source_of icu)
  rm -rf "$work/icu-native" "$work/icu"
  mkdir -p "$work/icu-native" "$work/icu"
  (cd "$work/icu-native" && "$dir/source/configure" --disable-tests --disable-samples --disable-extras \
      --disable-icuio --disable-layoutex >"$work/icu.log" && make -j "$jobs" >>"$work/icu.log")
  mkdir -p "$work/icu/lib"  # where its makefiles put the archives, made by the top-level build only
  (cd "$work/icu" && emconfigure "$dir/source/configure" --host=i686-pc-linux-gnu \
      --with-cross-build="$work/icu-native" --enable-static --disable-shared --disable-tools \
      --disable-dyload --disable-tests --disable-samples --disable-extras --disable-icuio \
      --disable-layoutex --with-data-packaging=static --prefix="$prefix" >>"$work/icu.log" &&
    emmake make -j "$jobs" -C common >>"$work/icu.log" && emmake make -j "$jobs" -C stubdata >>"$work/icu.log")
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$work/icu/lib/libicuuc.a" "$prefix/lib/"
  # The stub data (no data file: properties, case mapping and NFC are built into the code).
  cp "$(find "$work/icu/lib" "$work/icu/stubdata" -name libicudata.a | head -n 1)" "$prefix/lib/"
  cp -r "$dir/source/common/unicode" "$prefix/include/"
  done_with icu
fi

# Dear ImGui: its sources are compiled with the game; here they are only put in place.
if ! built imgui; then
  dir=$(source_of imgui)
  mkdir -p "$prefix/src/imgui"
  cp "$dir"/*.cpp "$dir"/*.h "$prefix/src/imgui/"
  done_with imgui
fi

echo "$prefix"
