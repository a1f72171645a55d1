#!/usr/bin/env bash
# CI's fuzzing: every target over its committed corpus and a short fresh run beyond it, the
# targets in parallel over the cores. Usage: fuzz/ci.sh BUILD_DIR (FUZZ_SECONDS, default 45).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/ci.sh BUILD_DIR}
exec bash fuzz/run.sh "${FUZZ_SECONDS:-45}" "$build"
