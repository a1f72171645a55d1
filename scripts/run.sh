#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Extra arguments go to splatdash.
# Until the windowed game lands this plays the sample scene headless and prints its tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh build
if [ $# -eq 0 ]; then
  set -- --headless --scene Sample --frames 120 --print-tree
fi
exec ./build/app/splatdash "$@"
