#!/usr/bin/env bash
# Draws the README's and docs' pictures again from the built game, off-screen at 1080x1920,
# each from a fresh save (so the bot plays the same match every time):
#
#   tools/look/docs-shots.sh [BINARY]
#
#   docs/screenshot.png    the bot on stage 1 at 3.3 s: a rival knocked out, a splat, the trail
#   docs/hud.png           mid-match: the top bar, the minimap's track, the aiming aids
#   docs/result.png        the success shot under the result card
#   docs/pause-menu.png    the pause menu, opened by a tap on the pause button
#   docs/settings.png      its settings
#   docs/stage-list.png    the Title's list of stages
#   docs/stages/stageK.png the bot a few seconds into stages 8, 14 and 20
#
# The menus are opened by recorded taps (--input; y counts from the bottom of the screen).
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
binary=${1:-$here/build/app/splatdash}
if [[ ! -x $binary ]]; then
    echo "docs-shots.sh: no executable at $binary" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shot FILE SCENE FRAMES [more options...]
shot() {
    local file=$1 scene=$2 frames=$3
    shift 3
    rm -rf "$work/data"
    "$binary" --offscreen --scene "$scene" --frames "$frames" --seed 1 --size 1080x1920 \
        --data-dir "$work/data" --screenshot "$here/$file" "$@" >"$work/log" 2>&1 ||
        { cat "$work/log" >&2; echo "docs-shots.sh: $file failed" >&2; exit 1; }
    echo "docs-shots.sh: $file"
}

printf 'splat-input 1\n120 mouse-down 0 976 1841\n122 mouse-up 0 976 1841\n' >"$work/pause.input"
printf 'splat-input 1\n120 mouse-down 0 976 1841\n122 mouse-up 0 976 1841\n140 mouse-down 0 540 620\n142 mouse-up 0 540 620\n' \
    >"$work/settings.input"
printf 'splat-input 1\n40 mouse-down 0 540 420\n42 mouse-up 0 540 420\n' >"$work/stages.input"

shot docs/screenshot.png InGame 200 --bot
shot docs/hud.png InGame 400 --bot
shot docs/result.png InGame 1340 --bot
shot docs/pause-menu.png InGame 160 --input "$work/pause.input"
shot docs/settings.png InGame 180 --input "$work/settings.input"
shot docs/stage-list.png Title 90 --input "$work/stages.input"
for k in 8 14 20; do shot "docs/stages/stage$k.png" InGame 400 --bot --stage "$k"; done
