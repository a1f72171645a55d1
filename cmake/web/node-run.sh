#!/usr/bin/env bash
# CMake's run checks under emscripten start node with --experimental-wasm-threads, which node 20
# refuses, and node 20 runs emitted wasm only without its experimental fetch: the same call
# with the one flag dropped and the other added.
args=()
for a in "$@"; do
  [ "$a" = "--experimental-wasm-threads" ] || args+=("$a")
done
exec node --no-experimental-fetch "${args[@]}"
