#!/bin/sh
# Runs a command that must end with a given exit status and whose output (stdout and stderr)
# must match every given extended regular expression.
# Usage: expect_output.sh STATUS PATTERN... -- command [args...]
expected_status=$1
shift
patterns_file=$(mktemp)
trap 'rm -f "$patterns_file"' EXIT
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
  printf '%s\n' "$1" >> "$patterns_file"
  shift
done
if [ "$#" -lt 2 ]; then
  echo "usage: expect_output.sh STATUS PATTERN... -- command [args...]"; exit 2
fi
shift
out=$("$@" 2>&1)
status=$?
failed=0
if [ "$status" -ne "$expected_status" ]; then
  echo "expected exit status $expected_status, got $status"; failed=1
fi
while IFS= read -r pattern; do
  if ! printf '%s\n' "$out" | grep -Eq -- "$pattern"; then
    echo "expected output to match: $pattern"; failed=1
  fi
done < "$patterns_file"
if [ "$failed" -ne 0 ]; then
  echo "--- output of: $*"; printf '%s\n' "$out" | tail -40; exit 1
fi
exit 0
