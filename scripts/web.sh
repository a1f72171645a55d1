#!/usr/bin/env bash
# The game in a browser: installs what is missing, builds the libraries once (scripts/web-deps.sh)
# and the game with Debian's emscripten into build-web/site/, then serves the site.
# Usage: scripts/web.sh [--build] [--host ADDRESS] [--port N]
#   --build          only build (build-web/site/index.html and the files it loads)
#   --host ADDRESS   serve on ADDRESS instead of 127.0.0.1 (0.0.0.0: a phone on the same network)
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
host=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build_only=1 ;;
    --host) host=${2:?--host needs an address}; shift ;;
    --port) port=${2:?--port needs a number}; shift ;;
    -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option '$1' (--build, --host ADDRESS, --port N)" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh
prefix=$(bash scripts/web-deps.sh)
source cmake/web/env.sh
dir=build-web
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPLATDASH_WEB_PREFIX="$prefix" \
  -DSPLATDASH_TESTS=OFF -DSPLATDASH_BENCH=OFF -DSPLATDASH_LINKER= -DSPLATDASH_PCH=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$PWD/cmake/web/node-run.sh" >/dev/null
cmake --build "$dir" -j "${SPLATDASH_WEB_JOBS:-$(nproc)}" --target splatdash
echo "web: the site is in $dir/site"
[ "$build_only" = 1 ] && exit 0

echo "web: serving http://$host:$port/ (Ctrl-C stops)"
[ "$host" = 127.0.0.1 ] || echo "web: a phone on the same network opens http://<this machine's address>:$port/"
exec python3 scripts/web-serve.py --host "$host" --port "$port" "$dir/site"
