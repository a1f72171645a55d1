#!/usr/bin/env bash
# Builds the third-party libraries whose code the fuzz targets drive (Detour and Recast, and the
# sound files' libsndfile with libogg) from Debian's source packages, with
# AddressSanitizer, UndefinedBehaviorSanitizer and the fuzzer's coverage, so the sanitizers see
# inside them and the fuzzer steers by them. Shared libraries, installed into one prefix that a
# fuzz build takes with -DSPLATDASH_FUZZ_DEPS=PREFIX (its programs find them there at run time).
#
# Usage: scripts/fuzz-deps.sh [PREFIX]   (default .cache/fuzz-deps, which git ignores)
# Prints PREFIX/install. Built once: a library already in the prefix, from the same source
# version with the same flags, is kept; the sources are fetched once too.
# The codecs behind libsndfile (Vorbis, FLAC, Opus) stay Debian's own: the Vorbis encoder's
# output depends on its compiler's floating point, and the tools' check that the shipped clips
# are what they make (splat_synth --check) compares it byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-.cache/fuzz-deps}
mkdir -p "$root"
root=$(cd "$root" && pwd)
prefix=$root/install
jobs=${FUZZ_DEPS_JOBS:-$(nproc)}

# The flags of the fuzz build's own code (CMakeLists.txt with SPLATDASH_FUZZ=ON and
# SPLATDASH_SANITIZE=address,undefined), optimised a little: these libraries are run, not debugged.
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize=fuzzer-no-link -fno-sanitize=function"
# Each library finds the others in the prefix, not Debian's, at run time.
rpath=$prefix/lib
stamp_of() { echo "$1 | $flags | $rpath"; }

build_one() {  # build_one SOURCE-PACKAGE EXTRA-FLAGS CMAKE-ARGS...
  local pkg=$1 flags="$flags $2"
  shift 2
  local src
  src=$(bash scripts/debian-source.sh "$pkg" "$root/src")
  local stamp=$prefix/.built-$pkg
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(stamp_of "${src##*/}")" ]; then
    echo "fuzz-deps: $pkg kept (${src##*/})" >&2
    return
  fi
  echo "fuzz-deps: building ${src##*/}" >&2
  rm -rf "$root/build/$pkg"
  CC=clang CXX=clang++ cmake -S "$src" -B "$root/build/$pkg" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_RPATH="$rpath" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_TESTING=OFF "$@" >"$root/build-$pkg.log" 2>&1 ||
    { echo "fuzz-deps: configuring $pkg failed (see $root/build-$pkg.log)" >&2; exit 1; }
  cmake --build "$root/build/$pkg" -j "$jobs" >>"$root/build-$pkg.log" 2>&1 &&
    cmake --install "$root/build/$pkg" >>"$root/build-$pkg.log" 2>&1 ||
    { echo "fuzz-deps: building $pkg failed (see $root/build-$pkg.log)" >&2; exit 1; }
  rm -rf "$root/build/$pkg"
  stamp_of "${src##*/}" >"$stamp"
}

mkdir -p "$prefix"
# libogg shifts negative and overflowing signed ints as bit patterns throughout (on every
# stream, the game's own sounds too): that one check is left out of it, as it would stop every
# run at its first sound; its memory accesses and the rest are checked.
build_one recastnavigation "" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
build_one libogg "-fno-sanitize=shift" -DINSTALL_DOCS=OFF
build_one libsndfile "" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF \
  -DINSTALL_MANPAGES=OFF -DBUILD_REGTEST=OFF
echo "$prefix"
