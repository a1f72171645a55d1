#!/usr/bin/env bash
# Installs what is missing, builds, and opens the game's window. Extra arguments go to splatdash
# (for example --headless --scene Sandbox --frames 600 --print-tree).
#
# On a machine with no display it says so in one line and instead plays one bot match
# off-screen, keeping its last frame as build/splatdash-screenshot.png (the bot's save record
# stays in build/, apart from a player's own).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
game=./build/app/splatdash
if [ $# -gt 0 ]; then
  exec "$game" "$@"
fi

offscreen() {
  echo "run.sh: $1; playing one bot match off-screen instead"
  exec "$game" --offscreen --scene InGame --bot --matches 1 \
    --data-dir build/offscreen-data --screenshot build/splatdash-screenshot.png
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  offscreen "there is no display (DISPLAY and WAYLAND_DISPLAY are not set)"
fi
# 3: SDL could not open a window (it has said why).
status=0
"$game" || status=$?
if [ "$status" -eq 3 ]; then
  offscreen "no window could be opened"
fi
exit "$status"
