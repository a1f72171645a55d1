#!/usr/bin/env bash
# Fetches and unpacks a Debian source package once, for the builds that compile third-party
# code themselves (the browser build, the instrumented fuzz build).
# Usage: scripts/debian-source.sh SOURCE-PACKAGE DEST  -> prints the unpacked source folder
# (the source package's name, e.g. recastnavigation for librecast-dev)
# The source entries are derived from the machine's own apt sources (same mirrors and suites,
# type deb-src), so no archive address is written anywhere in the project.
set -euo pipefail
pkg=${1:?usage: debian-source.sh PACKAGE DEST}
dest=${2:?usage: debian-source.sh PACKAGE DEST}
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

# An already unpacked copy is reused: a folder named PACKAGE-VERSION with a debian/ folder.
found=$(find "$dest" -maxdepth 1 -type d -name "$pkg-[0-9]*" 2>/dev/null | sort | tail -n 1)
if [ -n "$found" ] && [ -d "$found/debian" ]; then
  echo "$found"
  exit 0
fi

command -v dpkg-source >/dev/null || $SUDO apt-get install -y -q --no-install-recommends dpkg-dev >&2

list=/etc/apt/sources.list.d/splatdash-deb-src.sources
if [ ! -f "$list" ]; then
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$list" ] && continue
    # deb822 stanzas: the same stanza with its type turned into deb-src.
    sed -e 's/^Types:.*$/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  one_line=$(grep -hsE '^deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list || true)
  if [ -n "$one_line" ]; then
    $SUDO sh -c "printf '%s\n' \"\$1\" | sed -e 's/^deb /deb-src /' >/etc/apt/sources.list.d/splatdash-deb-src.list" sh "$one_line"
  fi
  $SUDO install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  $SUDO apt-get update -q >&2
fi

(cd "$dest" && apt-get source -q "$pkg" >&2)
found=$(find "$dest" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n 1)
[ -n "$found" ] || { echo "debian-source: no unpacked folder for $pkg in $dest" >&2; exit 1; }
echo "$found"
