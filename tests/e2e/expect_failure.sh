#!/bin/sh
# Runs a command that must fail with exit status 1 and print a given text.
# Usage: expect_failure.sh "expected text" command [args...]
expected=$1
shift
out=$("$@" 2>&1)
status=$?
if [ "$status" -ne 1 ]; then
  echo "expected exit status 1, got $status"; echo "$out"; exit 1
fi
case "$out" in
  *"$expected"*) exit 0 ;;
  *) echo "expected output to contain: $expected"; echo "$out"; exit 1 ;;
esac
