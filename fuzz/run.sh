#!/usr/bin/env bash
# Runs every fuzz target over its corpus (fuzz/corpus/<target>/) and then on for SECONDS more
# in all, the targets side by side (at most FUZZ_JOBS at once, default: the number of cores).
# Usage: fuzz/run.sh SECONDS [BUILD_DIR]   (BUILD_DIR: a clang build with -DSPLATDASH_FUZZ=ON
# -DSPLATDASH_SANITIZE=address,undefined, default build-asan, the one .ci/run makes).
#
# What the fuzzer finds new goes to BUILD_DIR/fuzz/found/<target>/, never into the committed
# corpus; a crashing input to BUILD_DIR/fuzz/crashes/<target>/, and the script then fails.
# Reproduce one with BUILD_DIR/fuzz/fuzz_<target> FILE (SPLATDASH_FUZZ_LOG=1 shows the log); add
# what is worth keeping to the corpus with
#   BUILD_DIR/fuzz/fuzz_<target> -merge=1 fuzz/corpus/<target> BUILD_DIR/fuzz/found/<target>
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [BUILD_DIR]}
build=${2:-build-asan}
jobs=${FUZZ_JOBS:-$(nproc)}

shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets in $build/fuzz (configure with CC=clang CXX=clang++ -DSPLATDASH_FUZZ=ON)" >&2
  exit 1
fi

run_one() {  # run_one BINARY: one target; prints one line of what it did
  local bin=$1 name=${1##*/fuzz_}
  local found=$build/fuzz/found/$name crashes=$build/fuzz/crashes/$name log=$build/fuzz/logs/$name.log
  mkdir -p "$found" "$crashes" "$(dirname "$log")" "fuzz/corpus/$name"
  local status=0
  # -timeout: an input that takes this long is a finding (a hang); -rss_limit_mb: so is one
  # that makes the process this large.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
    LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/lsan.supp} \
    "$bin" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$found" "fuzz/corpus/$name" >"$log" 2>&1 || status=$?
  local execs
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $status -eq 0 ]; then
    printf 'fuzz %-8s ok      %10s runs in %s s (corpus %d, new %d)\n' "$name" "${execs:-?}" "$seconds" \
      "$(ls "fuzz/corpus/$name" | wc -l)" "$(ls "$found" | wc -l)"
  else
    printf 'fuzz %-8s FAILED  after %s runs: %s (log: %s)\n' "$name" "${execs:-?}" \
      "$(ls "$crashes" | tr '\n' ' ')" "$log"
    grep -m1 -E 'ERROR: |runtime error:|fuzz invariant broken|uncaught exception' "$log" || true
    return 1
  fi
}

failed=0
running=0
for bin in "${targets[@]}"; do
  run_one "$bin" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
