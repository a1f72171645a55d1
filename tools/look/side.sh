#!/usr/bin/env bash
# Two sets of tools/look/shots.sh side by side, the first on the left:
#
#   tools/look/side.sh BEFORE_DIR AFTER_DIR OUT_DIR
#
# Writes OUT_DIR/<W>x<H>/<moment>.png for every picture both sets hold (ImageMagick).
set -euo pipefail
if [[ $# -ne 3 ]]; then
    sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
before=$1 after=$2 out=$3
count=0
for picture in "$after"/*/*.png; do
    rel=${picture#"$after"/}
    [[ -f $before/$rel ]] || continue
    mkdir -p "$out/$(dirname "$rel")"
    convert "$before/$rel" "$picture" +append "$out/$rel"
    count=$((count + 1))
done
echo "side.sh: $count pictures in $out"
