#!/usr/bin/env bash
# Kill during save: ROUNDS times, starts the game saving its record over and over
# (splatdash --save-loop) and kills it with SIGKILL at a random moment. The next round's start
# reads the record as the game does; it must be the last value the killed process said it
# saved or the one it was saving then: never a torn or missing record, never an error.
#
#   scripts/kill-save.sh ROUNDS [MAX_MS]     e.g. scripts/kill-save.sh 1000
#
# MAX_MS (default 60) bounds the random moment of the kill after the start. SPLATDASH names the
# executable (default build/app/splatdash); the save store is a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[1-9][0-9]*$ ]] || { [ $# -ge 2 ] && ! [[ "$2" =~ ^[1-9][0-9]*$ ]]; }; then
  echo "usage: scripts/kill-save.sh ROUNDS [MAX_MS]" >&2
  exit 2
fi
rounds=$1
max_ms=${2:-60}
game=${SPLATDASH:-build/app/splatdash}
if [ ! -x "$game" ]; then
  echo "kill-save: no executable at '$game' (build first, or set SPLATDASH)" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/splatdash-kill-save-XXXXXX")
trap 'rm -rf "$work"' EXIT

# What the record may hold: the last value a process said it saved ("old"; none, read as 0,
# before the first) or the one after it, being saved when the kill came ("new").
last=0
old=0 new=0 unsaved=0 unread=0 saves=0
for ((round = 1; round <= rounds; ++round)); do
  "$game" --headless --save-loop 100000000 --data-dir "$work/data" >"$work/out" 2>"$work/err" &
  pid=$!
  sleep "$(awk -v r="$RANDOM" -v m="$max_ms" 'BEGIN { printf "%.4f", r / 32768 * m / 1000 }')"
  kill -KILL "$pid" 2>/dev/null || true
  status=0
  wait "$pid" 2>/dev/null || status=$?
  if [ "$status" -ne 137 ]; then
    echo "kill-save: FAIL in round $round: the saving loop ended by itself (status $status)"
    cat "$work/err"
    exit 1
  fi
  if grep -q '^\[error\]\|^error:' "$work/err"; then
    echo "kill-save: FAIL in round $round: the game logged an error:"
    grep '^\[error\]\|^error:' "$work/err"
    exit 1
  fi
  found=$(sed -n 's/^record: //p' "$work/out")
  if [ -z "$found" ]; then
    unread=$((unread + 1))  # killed before it had read the record: nothing was saved either
    continue
  fi
  if [ "$found" = "none" ]; then
    if [ "$last" -ne 0 ]; then
      echo "kill-save: FAIL in round $round: the record is missing; it should hold $last or $((last + 1))"
      exit 1
    fi
    found=0
  fi
  if [ "$found" = "$last" ]; then
    old=$((old + 1))
  elif [ "$found" = "$((last + 1))" ]; then
    new=$((new + 1))
  else
    echo "kill-save: FAIL in round $round: the record holds '$found'; it should hold $last or $((last + 1))"
    exit 1
  fi
  last_saved=$(sed -n 's/^saved //p' "$work/out" | tail -n 1)
  if [ -n "$last_saved" ]; then
    count=$(grep -c '^saved ' "$work/out" || true)
    saves=$((saves + count))
    last=$last_saved
  else
    unsaved=$((unsaved + 1))
    last=$found
  fi
done
# The record the last kill left, read once more.
final=$("$game" --headless --save-loop 1 --data-dir "$work/data" 2>&1 | sed -n 's/^record: //p')
[ "$final" != "none" ] || final=0
if [ "$final" != "$last" ] && [ "$final" != "$((last + 1))" ]; then
  echo "kill-save: FAIL after the last round: the record holds '$final'; it should hold $last or $((last + 1))"
  exit 1
fi
echo "kill-save: $rounds rounds, $saves saves reported; the record held the old value $old times and the" \
  "one being saved $new times; $unsaved rounds were killed before their first save, $unread before" \
  "reading; never torn or missing"
