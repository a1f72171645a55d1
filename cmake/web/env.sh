# Sourced by the browser build's scripts: Debian's emscripten with a configuration of our own.
# The package's compiled-library cache cannot be written, so a copy of it lives in the web cache
# (SPLATDASH_WEB_CACHE, default .cache/web of the source tree), where emcc builds the library
# variants the package did not ship. emcc's JavaScript tools find Debian's node modules (acorn)
# through NODE_PATH.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export SPLATDASH_WEB_CACHE=${SPLATDASH_WEB_CACHE:-$root/.cache/web}
mkdir -p "$SPLATDASH_WEB_CACHE"
SPLATDASH_WEB_CACHE=$(cd "$SPLATDASH_WEB_CACHE" && pwd)
export EM_CONFIG=$SPLATDASH_WEB_CACHE/emscripten/config
export NODE_PATH=/usr/share/nodejs
mkdir -p "$SPLATDASH_WEB_CACHE/emscripten"
if [ ! -d "$SPLATDASH_WEB_CACHE/emscripten/cache" ]; then
  cp -a /usr/share/emscripten/cache "$SPLATDASH_WEB_CACHE/emscripten/cache.part"
  mv "$SPLATDASH_WEB_CACHE/emscripten/cache.part" "$SPLATDASH_WEB_CACHE/emscripten/cache"
fi
# Written each time, so a cache folder that was moved still names its own place.
cat >"$EM_CONFIG.part.$$" <<CONFIG
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '/usr/bin/node'
CACHE = '$SPLATDASH_WEB_CACHE/emscripten/cache'
FROZEN_CACHE = False
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
CONFIG
mv "$EM_CONFIG.part.$$" "$EM_CONFIG"
# A first emcc call, alone, installs the system headers into the cache (a new or moved cache)
# before a parallel build's many calls would all try to at once.
emcc -E -x c /dev/null -o /dev/null >/dev/null 2>&1 || { echo "web: emcc does not run (scripts/install-deps.sh installs it)" >&2; exit 1; }
