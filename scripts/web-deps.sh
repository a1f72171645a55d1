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
# CPU time (user+sys) of the finished children, in clock ticks: what each library's build cost.
ticks=$(getconf CLK_TCK)
children_ticks() {
  local stat fields
  read -r stat </proc/$$/stat
  read -r -a fields <<<"${stat##*) }"  # from field 3 on: cutime and cstime are fields 16 and 17
  echo $((fields[13] + fields[14]))
}
built() { [ -f "$stamps/$1" ] || { started=$(children_ticks); return 1; }; }
done_with() {
  touch "$stamps/$1"
  local cpu=$(($(children_ticks) - started))
  echo "web-deps: $1 built (CPU $((cpu / ticks)).$((cpu % ticks * 10 / ticks)) s)" >&2
}
cmake_lib() {  # cmake_lib NAME SOURCE-DIR [CMAKE-ARGS...]: builds and installs it
  local name=$1 dir=$2
  shift 2
  rm -rf "$work/$name"
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log"
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log"
  cmake --install "$work/$name" >>"$work/$name.log"
}

# Bullet: the three libraries the engine links, each compiled from the one file that includes
# all of its sources (Bullet's own btLinearMathAll.cpp and the like), with the definitions of
# its CMake build; their headers in the layout of Debian's package.
if ! built bullet; then
  dir=$(source_of bullet)
  rm -rf "$work/bullet" && mkdir -p "$work/bullet" "$prefix/lib" "$prefix/include/bullet"
  pids=()
  for lib in LinearMath BulletCollision BulletDynamics; do
    em++ -O3 -DNDEBUG -DBT_USE_EGL -DNO_OPENGL3 -DSKIP_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD -I"$dir/src" -w \
      -c "$dir/src/bt${lib}All.cpp" -o "$work/bullet/$lib.o" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  for lib in LinearMath BulletCollision BulletDynamics; do
    rm -f "$prefix/lib/lib$lib.a"
    emar rcs "$prefix/lib/lib$lib.a" "$work/bullet/$lib.o"
  done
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

# Mbed TLS: only the files of what the engine uses (HMAC-SHA256, MD5, AES-CBC, Base64), with
# a configuration of just those (cmake/web/mbedtls-config.h, installed as its config.h so the
# game's code sees the same one).
if ! built mbedtls; then
  dir=$(source_of mbedtls)
  rm -rf "$work/mbedtls" && mkdir -p "$work/mbedtls/include/mbedtls"
  cp cmake/web/mbedtls-config.h "$work/mbedtls/include/mbedtls/config.h"
  objects=()
  for f in aes md md5 sha256 base64 constant_time platform_util; do
    emcc -O2 -I"$work/mbedtls/include" -I"$dir/include" -c "$dir/library/$f.c" -o "$work/mbedtls/$f.o"
    objects+=("$work/mbedtls/$f.o")
  done
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libmbedcrypto.a"
  emar rcs "$prefix/lib/libmbedcrypto.a" "${objects[@]}"
  cp -r "$dir/include/mbedtls" "$prefix/include/"
  cp cmake/web/mbedtls-config.h "$prefix/include/mbedtls/config.h"
  done_with mbedtls
fi

# utf8proc: one source file with its Unicode tables (categories, case mapping, NFC).
if ! built utf8proc; then
  dir=$(source_of utf8proc)
  rm -rf "$work/utf8proc" && mkdir -p "$work/utf8proc"
  emcc -O2 -DUTF8PROC_STATIC -c "$dir/utf8proc.c" -o "$work/utf8proc/utf8proc.o"
  mkdir -p "$prefix/lib" "$prefix/include"
  rm -f "$prefix/lib/libutf8proc.a"
  emar rcs "$prefix/lib/libutf8proc.a" "$work/utf8proc/utf8proc.o"
  cp "$dir/utf8proc.h" "$prefix/include/"
  done_with utf8proc
fi

# Dear ImGui: its sources are compiled with the game; here they are only put in place.
if ! built imgui; then
  dir=$(source_of imgui)
  mkdir -p "$prefix/src/imgui"
  cp "$dir"/*.cpp "$dir"/*.h "$prefix/src/imgui/"
  done_with imgui
fi

echo "$prefix"
