#!/usr/bin/env bash
# Saving on a full disk and into a read-only data folder, for real: in a private mount
# namespace (unshare, no root needed where user namespaces are allowed) it mounts a small tmpfs
# and fills it, before a run and during one, and bind-mounts a data folder read-only. In each, the bot plays attempts that
# save the stage reached. Passes when every run plays all its attempts to the end, logs at most
# one failed save (the first), and leaves the record that was there before.
#
#   scripts/save-faults.sh [ATTEMPTS]      (default 6)
#
# SPLATDASH names the executable (default build/app/splatdash).
set -euo pipefail
cd "$(dirname "$0")/.."

attempts=${1:-6}
game=$(realpath "${SPLATDASH:-build/app/splatdash}")
if [ ! -x "$game" ]; then
  echo "save-faults: no executable at '$game' (build first, or set SPLATDASH)" >&2
  exit 2
fi

if [ "${SAVE_FAULTS_INSIDE:-}" != 1 ]; then
  if ! unshare -rm true 2>/dev/null; then
    echo "save-faults: skipped: this machine allows no private mount namespace (unshare -rm)"
    exit 0
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/splatdash-save-faults-XXXXXX")
  trap 'rm -rf "$work"' EXIT
  SAVE_FAULTS_INSIDE=1 SAVE_FAULTS_WORK=$work SPLATDASH=$game unshare -rm bash "$0" "$attempts"
  exit $?
fi

work=$SAVE_FAULTS_WORK
fail=0
record() {  # the stored record as the game reads it, from a copy (the loop saves once after)
  rm -rf "$work/copy"
  cp -r "$1" "$work/copy"
  "$game" --headless --save-loop 1 --data-dir "$work/copy" 2>/dev/null | sed -n 's/^record: //p'
  rm -rf "$work/copy"
}
play() {  # play FOLDER CASE: the bot's attempts; checks the run
  local out=$work/$2.out
  local status=0
  "$game" --headless --scene InGame --bot --matches "$attempts" --seed 3 --data-dir "$1" >"$out" 2>&1 || status=$?
  local played saves
  played=$(grep -c '^attempt ' "$out" || true)
  saves=$(grep -c "^\[error\] Save store .*cannot store" "$out" || true)
  echo "save-faults: $2: exit status $status, $played of $attempts attempts, $saves failed saves logged;" \
    "$(grep '^log:' "$out" || echo 'no log line')"
  grep '^\[error\]\|^error:' "$out" | sed 's/^/save-faults:   /' || true
  if [ "$status" -ne 0 ] || [ "$played" -ne "$attempts" ]; then
    echo "save-faults: FAIL: $2: the game did not play on"
    fail=1
  fi
  if [ "$saves" -gt 1 ]; then
    echo "save-faults: FAIL: $2: a failed save was logged $saves times, not once"
    fail=1
  fi
}

# A full disk: a 1 MB tmpfs holding the store with its record, then filled to the last byte.
mkdir -p "$work/full"
mount -t tmpfs -o size=1m tmpfs "$work/full"
"$game" --headless --scene InGame --bot --matches 2 --seed 3 --data-dir "$work/full/data" >/dev/null 2>&1
before=$(record "$work/full/data")
dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
play "$work/full/data" "full disk"
rm -f "$work/full/filler"
after=$(record "$work/full/data")
echo "save-faults: full disk: the record held $before before and $after after"
if [ -z "$before" ] || [ "$before" != "$after" ]; then
  echo "save-faults: FAIL: full disk: the record changed or went missing"
  fail=1
fi
umount "$work/full"

# A disk that fills up while the game plays: saves that still fit (in pages the store already
# has) go through, the rest fail; either way the record stays readable.
mkdir -p "$work/filling"
mount -t tmpfs -o size=1m tmpfs "$work/filling"
"$game" --headless --scene InGame --bot --matches 2 --seed 3 --data-dir "$work/filling/data" >/dev/null 2>&1
before=$(record "$work/filling/data")
"$game" --headless --scene InGame --bot --matches "$attempts" --seed 3 --data-dir "$work/filling/data" \
  >"$work/filling.out" 2>&1 &
pid=$!
for _ in $(seq 600); do
  if grep -q '^attempt 1:' "$work/filling.out" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; then break; fi
  sleep 0.1
done
dd if=/dev/zero of="$work/filling/filler" bs=4k 2>/dev/null || true
status=0
wait "$pid" || status=$?
played=$(grep -c '^attempt ' "$work/filling.out" || true)
saves=$(grep -c "^\[error\] Save store .*cannot store" "$work/filling.out" || true)
echo "save-faults: disk filling up: exit status $status, $played of $attempts attempts, $saves failed saves logged;" \
  "$(grep '^log:' "$work/filling.out" || echo 'no log line')"
grep '^\[error\]\|^error:' "$work/filling.out" | sed 's/^/save-faults:   /' || true
rm -f "$work/filling/filler"
after=$(record "$work/filling/data")
echo "save-faults: disk filling up: the record held $before before and $after after"
if [ "$status" -ne 0 ] || [ "$played" -ne "$attempts" ] || [ "$saves" -gt 1 ] || ! [[ "$after" =~ ^[0-9]+$ ]]; then
  echo "save-faults: FAIL: disk filling up: the game stopped, logged a failed save more than once, or lost the record"
  fail=1
fi
umount "$work/filling"

# A read-only data folder.
mkdir -p "$work/ro"
"$game" --headless --scene InGame --bot --matches 2 --seed 3 --data-dir "$work/ro/data" >/dev/null 2>&1
before=$(record "$work/ro/data")
mount --bind "$work/ro" "$work/ro"
mount -o remount,bind,ro "$work/ro"
play "$work/ro/data" "read-only folder"
umount "$work/ro"
after=$(record "$work/ro/data")
echo "save-faults: read-only folder: the record held $before before and $after after"
if [ -z "$before" ] || [ "$before" != "$after" ]; then
  echo "save-faults: FAIL: read-only folder: the record changed or went missing"
  fail=1
fi

if [ "$fail" -ne 0 ]; then exit 1; fi
echo "save-faults: passed"
