#!/usr/bin/env bash
# Configures and builds one tree. Usage: scripts/build.sh [build-dir] [extra cmake arguments...]
# SPLATDASH_UNITY_BATCH_SIZE in the environment sets the sources per unity batch of a new or
# reconfigured tree (.ci/run's clean builds take bigger batches than a developer's edits want).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
batch=()
if [ -n "${SPLATDASH_UNITY_BATCH_SIZE:-}" ]; then batch=("-DSPLATDASH_UNITY_BATCH_SIZE=$SPLATDASH_UNITY_BATCH_SIZE"); fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${batch[@]}" "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
