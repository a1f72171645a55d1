#!/usr/bin/env python3
"""Looks for start points that give a stage a wanted win rate: draws candidate start point lists
(the player first, then the four rivals), writes each into a copy of the assets, bakes its
navigation data there and lets the player bot play it; then checks the nearest candidates with
a player who does nothing (he must still stand 3 s into play).

    python3 tools/stages/tune.py --stage K --target PERCENT [--candidates 16] [--matches 300]
                                 [--jobs 8] [--game build/app/splatdash] [--seed 1]

Prints one line per candidate, best last, in the form make_stages.py takes. The rule that no
rival starts with the player ahead in its sight is applied before playing: a rival walks from
its start to the nearer lane of the first row of route points, and its look-out reaches
ATTACK_RANGE ahead.
"""
import argparse
import concurrent.futures
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_stages  # noqa: E402

ATTACK_RANGE = 8.0
CLEAR = 1.6  # how far beside a rival's line of sight the player must start
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def first_lanes(sections):
    return sections[0][2]


def sees(rival, player, lanes):
    lane = min(lanes, key=lambda x: abs(x - rival[0]))
    dx, dz = lane - rival[0], 5.0 - rival[1]
    n = math.hypot(dx, dz)
    dx, dz = dx / n, dz / n
    vx, vz = player[0] - rival[0], player[1] - rival[1]
    along = vx * dx + vz * dz
    side = abs(vx * dz - vz * dx)
    return -0.5 < along < ATTACK_RANGE + 1 and side < CLEAR


def draw(rng, lanes):
    while True:
        player = (rng.choice([-3.5, -2.5, -1.5, 1.5, 2.5, 3.5]), rng.choice([-2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5]))
        points = [player]
        while len(points) < 5:
            p = (rng.choice([x * 0.5 for x in range(-10, 11)]), rng.choice([z * 0.5 for z in range(-4, 8)]))
            if all(math.hypot(p[0] - q[0], p[1] - q[1]) >= 1.3 for q in points) and not sees(p, player, lanes):
                points.append(p)
        return points


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True)


def candidate_dir(base, number, points, random_start):
    d = tempfile.mkdtemp(prefix="tune-%d-" % number, dir=base)
    assets = os.path.join(d, "assets")
    shutil.copytree(os.path.join(ROOT, "assets"), assets)
    stage = make_stages.stage_list()[number - 1]
    make_stages.write(assets, number, (stage[0], stage[1], random_start, points))
    bake = run([os.path.join(ROOT, "build", "tools", "splat_navbake"), assets])
    if bake.returncode != 0:
        raise SystemExit("navbake failed: " + bake.stderr)
    return d, assets


def play(game, number, assets, matches, seed, data):
    out = run([game, "--headless", "--scene", "InGame", "--bot", "--matches", str(matches), "--stage", str(number),
               "--seed", str(seed), "--assets", assets, "--data-dir", data]).stdout
    m = re.search(r"^stage %d: (\d+) wins?, (\d+) loss" % number, out, re.M)
    times = [float(t) for t in re.findall(r"^attempt \d+: stage \d+, \w+, ([0-9.]+) s", out, re.M)]
    if not m:
        return None, 0
    w, l = int(m.group(1)), int(m.group(2))
    return 100.0 * w / (w + l), max(times) if times else 0


def idle(game, number, assets, seed, data):
    out = run([game, "--headless", "--scene", "InGame", "--stage", str(number), "--seed", str(seed), "--frames", "242",
               "--assets", assets, "--data-dir", data]).stdout
    return "DeathPlayer" not in out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--stage", type=int, required=True)
    ap.add_argument("--target", type=float, required=True)
    ap.add_argument("--candidates", type=int, default=16)
    ap.add_argument("--matches", type=int, default=300)
    ap.add_argument("--idle", type=int, default=40)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--draw-seed", type=int, default=0)
    ap.add_argument("--points", default=None, help="a JSON list of start points to play instead of drawing")
    ap.add_argument("--random-start", action="store_true")
    ap.add_argument("--game", default=os.path.join(ROOT, "build", "app", "splatdash"))
    args = ap.parse_args()
    stage = make_stages.stage_list()[args.stage - 1]
    rng = random.Random(args.draw_seed * 100 + args.stage)
    if args.points:
        cands = [[tuple(p) for p in c] for c in json.loads(args.points)]
    else:
        cands = [draw(rng, first_lanes(stage[0])) for _ in range(args.candidates)]
    base = tempfile.mkdtemp(prefix="splat-tune-")
    try:
        dirs = [candidate_dir(base, args.stage, c, args.random_start) for c in cands]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            rates = list(pool.map(lambda da: play(args.game, args.stage, da[1], args.matches, args.seed,
                                                  os.path.join(da[0], "data")), dirs))
            order = sorted(range(len(cands)), key=lambda i: abs((rates[i][0] or -100) - args.target), reverse=True)
            near = order[-3:]
            idles = {i: sum(pool.map(lambda s: idle(args.game, args.stage, dirs[i][1], s,
                                                    os.path.join(dirs[i][0], "idle%d" % s)),
                                     range(1, args.idle + 1))) for i in near}
    finally:
        shutil.rmtree(base, ignore_errors=True)
    for i in order:
        print("stage %d rate %5.1f longest %5.1f s idle %s points %s" %
              (args.stage, rates[i][0] or -1, rates[i][1], "%d/%d" % (idles[i], args.idle) if i in idles else "-",
               json.dumps([list(p) for p in cands[i]])))


if __name__ == "__main__":
    main()
