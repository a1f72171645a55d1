#!/usr/bin/env bash
# The browser build's tests: builds the site (scripts/web.sh --build: the libraries once, then
# the game) and runs tests/web in headless Chromium on it. Usage: scripts/web-test.sh [TEST...]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web.sh --build
# Debian's python3, which has python3-websocket.
exec /usr/bin/python3 tests/web/test_page.py build-web/site "$@"
