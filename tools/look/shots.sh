#!/usr/bin/env bash
# Off-screen screenshots of the moments that show the game's look, at the reference portrait
# size and a smaller phone's, for one build of the game:
#
#   tools/look/shots.sh OUT_DIR [BINARY [ASSETS_DIR]]
#
# BINARY defaults to build/app/splatdash; ASSETS_DIR, when given, goes to --assets (an older
# build kept elsewhere). Writes OUT_DIR/<W>x<H>/<moment>.png. Every run starts from a fresh save
# (stage 1), so the bot plays the same match each time and the frames show the same moments:
#   title     the title screen
#   start     "Ready?" and the stage before the first start
#   splats    mid-match, paint on the floor
#   knockout  a rival knocked out, "Out!" over it
#   success   the goal reached: the success shot
#   fall      the player knocked out: the failure shot circling the body (stage 6, seed 6)
#   result    the result panel with its button
# Put two builds' sets side by side with tools/look/side.sh.
set -euo pipefail

if [[ $# -lt 1 || $1 == -h || $1 == --help ]]; then
    sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'
    exit $(( $# < 1 ? 2 : 0 ))
fi
out=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
binary=${2:-$here/build/app/splatdash}
assets=()
[[ $# -ge 3 ]] && assets=(--assets "$3")
if [[ ! -x $binary ]]; then
    echo "shots.sh: no executable at $binary" >&2
    exit 1
fi

# moment | scene | frames | seed | stage (0: the saved one)
moments=(
    "title    Title  30   1 0"
    "start    InGame 50   1 0"
    "splats   InGame 400  1 0"
    "knockout InGame 200  1 0"
    "success  InGame 1285 1 0"
    "fall     InGame 285  6 6"
    "result   InGame 1322 1 0"
)
sizes=(1080x1920 720x1280)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
pids=()
for size in "${sizes[@]}"; do
    mkdir -p "$out/$size"
    for m in "${moments[@]}"; do
        read -r name scene frames seed stage <<<"$m"
        args=(--offscreen --scene "$scene" --frames "$frames" --seed "$seed" --size "$size"
              --screenshot "$out/$size/$name.png" --data-dir "$scratch/$size-$name")
        [[ $scene == InGame ]] && args+=(--bot)
        [[ $stage != 0 ]] && args+=(--stage "$stage")
        "$binary" "${assets[@]}" "${args[@]}" >"$scratch/$size-$name.log" 2>&1 &
        pids+=("$!:$size/$name")
        # A few at a time: each draws on the CPU.
        if (( ${#pids[@]} % 4 == 0 )); then wait "${pids[-1]%%:*}" || true; fi
    done
done
failed=0
for p in "${pids[@]}"; do
    if ! wait "${p%%:*}"; then
        echo "shots.sh: ${p#*:} failed:" >&2
        tail -n 5 "$scratch/${p#*:}.log" | sed 's/^/  /' >&2 || true
        failed=1
    fi
done
for size in "${sizes[@]}"; do
    for m in "${moments[@]}"; do
        read -r name _ <<<"$m"
        [[ -s $out/$size/$name.png ]] || { echo "shots.sh: no $out/$size/$name.png" >&2; failed=1; }
    done
done
(( failed == 0 )) && echo "shots.sh: ${#moments[@]} moments at ${sizes[*]} in $out"
exit $failed
