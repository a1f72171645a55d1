#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git lld
  libglm-dev libbullet-dev librecast-dev
  libsdl2-dev libgl-dev libegl-dev libgles-dev libepoxy-dev libgl1-mesa-dri
  libfreetype-dev libstb-dev fonts-dejavu-core
  libopenal-dev libsndfile1-dev
  libcli11-dev libimgui-dev
  nlohmann-json3-dev libmbedtls-dev libutf8proc-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The sanitizer build and the fuzz targets: clang, its runtimes (libFuzzer among them) and
  # the symbolizer that puts file and line into their reports.
  clang libclang-rt-14-dev llvm
  # The browser build (scripts/web.sh): Debian's emscripten, the source packages it builds the
  # libraries from (dpkg-dev; tcl makes SQLite's one-file source), and headless Chromium driven
  # over its DevTools protocol for the page's tests.
  emscripten dpkg-dev tcl chromium python3-websocket
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
