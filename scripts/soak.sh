#!/usr/bin/env bash
# Soak: plays N bot attempts headless in one process, stage after stage as a player would (the
# stages come round again after the last), and watches the process's resident memory. Prints it
# at every twentieth of the run, then passes when the run ended well, the log holds no error
# and memory stayed flat after the warm-up (the first tenth of the attempts): its peak after it
# is under 5% above its peak during it. (Peaks, because each stage has its own size: the
# warm-up has played every stage, so its peak is the size of the largest.)
#
#   scripts/soak.sh N [SEED]        e.g. scripts/soak.sh 10000
#
# SPLATDASH names the executable (default build/app/splatdash). The save store is a temporary
# folder, removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/soak.sh N [SEED]  (N attempts, at least 1)" >&2
  exit 2
fi
attempts=$1
seed=${2:-1}
game=${SPLATDASH:-build/app/splatdash}
if [ ! -x "$game" ]; then
  echo "soak: no executable at '$game' (build first, or set SPLATDASH)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/splatdash-soak-XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$game" --headless --scene InGame --bot --matches "$attempts" --seed "$seed" --data-dir "$work/data" \
  >"$work/out" 2>"$work/err" &
pid=$!
echo "soak: $attempts attempts, seed $seed, process $pid"

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true; }
done_attempts() { grep -c '^attempt ' "$work/out" || true; }
mb() { awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'; }

step=$(((attempts + 19) / 20))
warmup=$(((attempts + 9) / 10))
next=$step
baseline=0
warm=0
peak_after=0
late_peak=0
late_from=$((attempts - attempts / 10))
last_rss=0
started=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  rss=$(rss_kb)
  n=$(done_attempts)
  if [ -n "$rss" ] && [ "$rss" -gt 0 ]; then
    last_rss=$rss
    if [ "$n" -lt "$warmup" ]; then
      [ "$rss" -le "$baseline" ] || baseline=$rss
    else
      warm=1
      [ "$rss" -le "$peak_after" ] || peak_after=$rss
      if [ "$n" -ge "$late_from" ] && [ "$rss" -gt "$late_peak" ]; then late_peak=$rss; fi
    fi
    if [ "$n" -ge "$next" ]; then
      printf 'soak: %6d of %d attempts, resident %s MB, %ss\n' "$n" "$attempts" "$(mb "$rss")" $(($(date +%s) - started))
      while [ "$next" -le "$n" ]; do next=$((next + step)); done
    fi
  fi
  sleep 0.2
done
status=0
wait "$pid" || status=$?
pid=""

fail=0
echo "soak: exit status $status"
[ "$status" -eq 0 ] || fail=1
grep -E '^(summary|stage [0-9]+|log):' "$work/out" | sed 's/^/soak: /' || true
if ! grep -q "^summary: $attempts attempts," "$work/out"; then
  echo "soak: FAIL: the run did not report $attempts attempts"
  fail=1
fi
errors=$(sed -n 's/^log: \([0-9]*\) error.*/\1/p' "$work/out")
if [ "${errors:-x}" != "0" ] || grep -q '^\[error\]' "$work/err"; then
  echo "soak: FAIL: the log holds errors; the first of them:"
  grep -m 5 -E '^(\[error\]|error:)' "$work/err" | sed 's/^/soak:   /' || true
  fail=1
fi
if [ "$warm" -eq 0 ] || [ "$baseline" -eq 0 ]; then
  echo "soak: FAIL: the run ended before memory was seen both during and after its warm-up of $warmup attempts"
  fail=1
else
  growth=$(awk -v a="$baseline" -v b="$peak_after" 'BEGIN { printf "%.2f", (b - a) * 100 / a }')
  echo "soak: resident memory: peak $(mb "$baseline") MB in the warm-up (attempts 1-$warmup)," \
    "peak $(mb "$peak_after") MB after it, $(mb "$late_peak") MB in the last tenth, $(mb "$last_rss") MB" \
    "last seen: growth $growth% (limit 5%)"
  if awk -v g="$growth" 'BEGIN { exit !(g >= 5) }'; then
    echo "soak: FAIL: resident memory grew by $growth% after the warm-up"
    fail=1
  fi
fi
if [ "$fail" -ne 0 ]; then exit 1; fi
echo "soak: passed"
