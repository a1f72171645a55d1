#!/usr/bin/env python3
"""Measures the player bot's win rate on each stage and writes the report docs/balance.md with
its plot docs/balance.svg.

Each stage plays ATTEMPTS seeded attempts in a process of its own, all on that stage:
    splatdash --headless --scene InGame --bot --matches ATTEMPTS --stage K --seed SEED

    python3 scripts/balance.py [--attempts 500] [--seed 1] [--stages 5] [--jobs 5]
                               [--idle 200] [--game build/app/splatdash] [--assets DIR] [--out docs]
                               [--check]

Each stage is also played IDLE times by a player who does nothing, one seeded attempt a process
(seeds SEED to SEED+IDLE-1), for its first seconds of play only:
    splatdash --headless --scene InGame --stage K --seed S --frames F

The same executable, seed and scene data give the same figures. --stages defaults to the
number of stages the InGame scene ships (its stage controller's template list). --check exits
with status 1 unless the curve is the one the game is tuned for: a smooth curve fitted to the
win rates (a least-squares parabola over the stage number) falls all the way, from about 95%
(85 to 100%) on stage 1 to about 30% (20 to 40%) on the last, and no stage lies more than 10
points off it; and unless a player who does nothing is still standing 3 s into play in at least
95% of the idle attempts on every stage (no one can react to a throw in the first moments).
"""
import argparse
import concurrent.futures
import datetime
import json
import os
import re
import subprocess
import sys
import tempfile

ATTEMPT = re.compile(r"^attempt \d+: stage (\d+), (\w+), ([0-9.]+) s, (\d+) of (\d+) standing, "
                     r"hits given (\d+), taken (\d+)(, gave up)?")


def play(game, stage, attempts, seed, assets=None):
    with tempfile.TemporaryDirectory(prefix="splatdash-balance-") as data:
        extra = ["--assets", assets] if assets else []
        run = subprocess.run([game, "--headless", "--scene", "InGame", "--bot", "--matches", str(attempts),
                              "--stage", str(stage), "--seed", str(seed), "--data-dir", data] + extra,
                             capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit("balance: stage %d: splatdash ended with status %d:\n%s" %
                         (stage, run.returncode, run.stderr[-2000:]))
    tally = {"stage": stage, "attempts": 0, "wins": 0, "DeathPlayer": 0, "Failed": 0, "Retry": 0,
             "gaveUp": 0, "winSeconds": 0.0, "hitsGiven": 0}
    for line in run.stdout.splitlines():
        m = ATTEMPT.match(line)
        if not m:
            continue
        if int(m.group(1)) != stage:
            raise SystemExit("balance: an attempt of the stage %d run played stage %s: %s" % (stage, m.group(1), line))
        tally["attempts"] += 1
        outcome = m.group(2)
        if outcome == "Success":
            tally["wins"] += 1
            tally["winSeconds"] += float(m.group(3))
        else:
            tally[outcome] = tally.get(outcome, 0) + 1
        tally["hitsGiven"] += int(m.group(6))
        if m.group(8):
            tally["gaveUp"] += 1
    log = re.search(r"^log: (\d+) errors?, (\d+) warnings?", run.stdout, re.M)
    tally["errors"] = int(log.group(1)) if log else -1
    if tally["attempts"] != attempts:
        raise SystemExit("balance: stage %d reported %d attempts of %d" % (stage, tally["attempts"], attempts))
    return tally


# Play begins when the prepare panel has come and gone (the match controller's two waits of
# 0.5 s); an attempt's time in its line counts from the attempt's start.
PLAY_STARTS_AT = 1.0
SURVIVE_SECONDS = 3.0
SURVIVE_SHARE = 95.0
FRAME_TIME = 1.0 / 60.0  # the headless frame (assets/project.json)


def idle_survival(game, stage, seed, assets=None):
    """True when a player who does nothing is still standing SURVIVE_SECONDS into play."""
    frames = int((PLAY_STARTS_AT + SURVIVE_SECONDS) / FRAME_TIME) + 2
    with tempfile.TemporaryDirectory(prefix="splatdash-idle-") as data:
        extra = ["--assets", assets] if assets else []
        run = subprocess.run([game, "--headless", "--scene", "InGame", "--stage", str(stage), "--seed", str(seed),
                              "--frames", str(frames), "--data-dir", data] + extra, capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit("balance: idle stage %d seed %d: splatdash ended with status %d:\n%s" %
                         (stage, seed, run.returncode, run.stderr[-2000:]))
    for line in run.stdout.splitlines():
        m = ATTEMPT.match(line)
        if m and m.group(2) == "DeathPlayer" and float(m.group(3)) < PLAY_STARTS_AT + SURVIVE_SECONDS:
            return False
    return True


def survival_faults(tallies):
    return ["on stage %d a player who does nothing is still standing %g s into play in %.1f%% of attempts, "
            "under %g%%" % (t["stage"], SURVIVE_SECONDS, t["idleRate"], SURVIVE_SHARE)
            for t in tallies if t["idleRate"] < SURVIVE_SHARE]


def rate(t):
    return 100.0 * t["wins"] / t["attempts"]


# The aims of the curve: where its fitted curve starts and ends, and how far a stage may lie off it.
FIRST_AIM, FIRST_RANGE = 95.0, (85.0, 100.0)
LAST_AIM, LAST_RANGE = 30.0, (20.0, 40.0)
OFF_CURVE = 10.0


def fit_curve(rates):
    """The least-squares parabola through (stage, win rate), as its values on stages 1 to N
    (a straight line when there are fewer than four stages, a constant for one)."""
    n = len(rates)
    degree = 2 if n >= 4 else min(1, n - 1)
    xs = [float(k) for k in range(1, n + 1)]
    size = degree + 1
    # Normal equations A c = b, solved by Gaussian elimination.
    a = [[sum(x ** (i + j) for x in xs) for j in range(size)] for i in range(size)]
    b = [sum(r * x ** i for x, r in zip(xs, rates)) for i in range(size)]
    for col in range(size):
        pivot = max(range(col, size), key=lambda row: abs(a[row][col]))
        a[col], a[pivot] = a[pivot], a[col]
        b[col], b[pivot] = b[pivot], b[col]
        for row in range(col + 1, size):
            f = a[row][col] / a[col][col]
            a[row] = [u - f * v for u, v in zip(a[row], a[col])]
            b[row] -= f * b[col]
    c = [0.0] * size
    for row in reversed(range(size)):
        c[row] = (b[row] - sum(a[row][j] * c[j] for j in range(row + 1, size))) / a[row][row]
    return [sum(c[i] * x ** i for i in range(size)) for x in xs]


def curve_faults(tallies):
    faults = []
    rates = [rate(t) for t in tallies]
    fit = fit_curve(rates)
    if not FIRST_RANGE[0] <= fit[0] <= FIRST_RANGE[1]:
        faults.append("the fitted curve starts at %.1f%% on stage 1, not about %g%%" % (fit[0], FIRST_AIM))
    if len(fit) > 1 and not LAST_RANGE[0] <= fit[-1] <= LAST_RANGE[1]:
        faults.append("the fitted curve ends at %.1f%% on the last stage, not about %g%%" % (fit[-1], LAST_AIM))
    for k in range(1, len(fit)):
        if fit[k] >= fit[k - 1]:
            faults.append("the fitted curve does not fall from stage %d to stage %d (%.1f%% to %.1f%%)" %
                          (tallies[k - 1]["stage"], tallies[k]["stage"], fit[k - 1], fit[k]))
    for t, r, f in zip(tallies, rates, fit):
        if abs(r - f) > OFF_CURVE:
            faults.append("stage %d (%.1f%%) lies %.1f points off the fitted curve (%.1f%%)" % (t["stage"], r, r - f, f))
    return faults


def shipped_stages(assets):
    """The number of stages the InGame scene ships: its stage controller's template list."""
    path = os.path.join(assets, "scenes", "InGame.json")
    try:
        with open(path) as f:
            scene = json.load(f)
    except (OSError, ValueError) as e:
        raise SystemExit("balance: cannot read the stage list from %s: %s" % (path, e))
    found = []

    def walk(node):
        if isinstance(node, dict):
            if node.get("type") == "StageController" and "stageTemplateList" in node:
                found.append(len(node["stageTemplateList"]))
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)
    walk(scene)
    if len(found) != 1 or found[0] < 1:
        raise SystemExit("balance: %s has %d stage controllers with a stage list; expected one with stages" %
                         (path, len(found)))
    return found[0]


def svg(tallies, attempts, seed):
    n = len(tallies)
    w, h = max(560, 120 + 36 * n), 380
    left, right, top, bottom = 60, 20, 40, 84
    pw, ph = w - left - right, h - top - bottom
    slot = pw / n
    y = lambda pct: top + ph * (1 - max(0.0, min(100.0, pct)) / 100.0)
    cx = lambda i: left + slot * i + slot / 2
    rates = [rate(t) for t in tallies]
    fit = fit_curve(rates)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d" '
           'font-family="sans-serif" font-size="12">' % (w, h, w, h),
           '<rect width="100%" height="100%" fill="#ffffff"/>',
           '<text x="%d" y="22" font-size="14" font-weight="bold">Player bot win rate per stage '
           '(%d attempts each, seed %d)</text>' % (left, attempts, seed)]
    for pct in range(0, 101, 20):
        out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#dddddd"/>' % (left, y(pct), left + pw, y(pct)))
        out.append('<text x="%d" y="%.1f" text-anchor="end">%d%%</text>' % (left - 6, y(pct) + 4, pct))
    # The band a stage must lie in: the fitted curve, 10 points either side.
    band = ["%.1f,%.1f" % (cx(i), y(f + OFF_CURVE)) for i, f in enumerate(fit)]
    band += ["%.1f,%.1f" % (cx(i), y(f - OFF_CURVE)) for i, f in reversed(list(enumerate(fit)))]
    out.append('<polygon points="%s" fill="#E69F00" fill-opacity="0.18" stroke="none"/>' % " ".join(band))
    # The aims: about 95% on the first stage, about 30% on the last.
    out.append('<line x1="%d" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#D55E00" stroke-dasharray="5,4"/>' %
               (left, y(FIRST_AIM), left + slot, y(FIRST_AIM)))
    out.append('<line x1="%.1f" y1="%.1f" x2="%d" y2="%.1f" stroke="#D55E00" stroke-dasharray="5,4"/>' %
               (left + pw - slot, y(LAST_AIM), left + pw, y(LAST_AIM)))
    font = 12 if slot >= 40 else 9
    for i, t in enumerate(tallies):
        r = rates[i]
        bw = slot * 0.6
        x = cx(i) - bw / 2
        out.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="#0072B2"/>' % (x, y(r), bw, y(0) - y(r)))
        out.append('<text x="%.1f" y="%.1f" text-anchor="middle" font-size="%d">%.0f</text>' %
                   (cx(i), y(r) - 4, font, r))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (cx(i), top + ph + 16, t["stage"]))
    out.append('<polyline points="%s" fill="none" stroke="#E69F00" stroke-width="2"/>' %
               " ".join("%.1f,%.1f" % (cx(i), y(f)) for i, f in enumerate(fit)))
    out.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="#333333"/>' % (left, top + ph, left + pw, top + ph))
    out.append('<text x="%.1f" y="%d" text-anchor="middle">stage</text>' % (left + pw / 2, top + ph + 32))
    out.append('<text x="%d" y="%d" fill="#555555">bars: win rate (%%); line and band: the fitted curve and %g points '
               'either side</text>' % (left, h - 26, OFF_CURVE))
    out.append('<text x="%d" y="%d" fill="#D55E00">dashed: the aims, about %g%% on stage 1 and about %g%% on stage '
               '%d</text>' % (left, h - 10, FIRST_AIM, LAST_AIM, n))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def report(tallies, attempts, seed, idle, game_version, shots=()):
    lines = ["# Balance: the player bot's win rate per stage", "",
             "Written by `python3 scripts/balance.py` (%s, %s UTC): each stage played %d times by the player bot, "
             "every attempt on that stage, seed %d:" % (game_version, datetime.datetime.utcnow().strftime("%Y-%m-%d %H:%M"),
                                                        attempts, seed), "",
             "    splatdash --headless --scene InGame --bot --matches %d --stage K --seed %d" % (attempts, seed), "",
             "![win rate per stage](balance.svg)", "",
             "| stage | attempts | wins | win rate | lost: player out | lost: other | given up | mean winning time "
             "| idle player standing at %g s |" % SURVIVE_SECONDS,
             "|---|---|---|---|---|---|---|---|---|"]
    for t in tallies:
        mean = t["winSeconds"] / t["wins"] if t["wins"] else 0
        lines.append("| %d | %d | %d | %.1f%% | %d | %d | %d | %.1f s | %.1f%% |" %
                     (t["stage"], t["attempts"], t["wins"], rate(t), t["DeathPlayer"], t["Failed"] + t["Retry"],
                      t["gaveUp"], mean, t["idleRate"]))
    lines += ["", "\"Player out\" is an attempt lost to the rivals' paint (DeathPlayer); \"other\" any other loss "
              "(Failed, or a retry); \"given up\" counts attempts the bot gave up after its time limit. \"Idle player "
              "standing\" is the share of %d seeded attempts (seeds %d to %d) in which a player who never touches the "
              "screen is still in the match %g s after play begins: no one can react to a throw sooner, so it must "
              "be at least %g%% on every stage." % (idle, seed, seed + idle - 1, SURVIVE_SECONDS, SURVIVE_SHARE), ""]
    faults = curve_faults(tallies) + survival_faults(tallies)
    fit = fit_curve([rate(t) for t in tallies])
    lines.insert(lines.index("![win rate per stage](balance.svg)") + 1, "")
    lines.insert(lines.index("![win rate per stage](balance.svg)") + 2,
                 "The fitted curve (a least-squares parabola over the stage number) runs from %.1f%% on stage 1 to "
                 "%.1f%% on stage %d; the largest distance of a stage from it is %.1f points." %
                 (fit[0], fit[-1], tallies[-1]["stage"], max(abs(rate(t) - f) for t, f in zip(tallies, fit))))
    if faults:
        lines.append("The curve misses its aims: " + "; ".join(faults) + ".")
    else:
        lines.append("The curve meets its aims: the fitted curve falls all the way, from about %g%% on stage 1 to "
                     "about %g%% on the last, no stage lies more than %g points off it, and a player who does "
                     "nothing survives the first %g s on every stage." % (FIRST_AIM, LAST_AIM, OFF_CURVE, SURVIVE_SECONDS))
    lines += ["", "The difficulty is scene data, mostly where the characters start on each stage "
              "(`tools/stages/make_stages.py`, its start point lists): a rival the player has to overtake early "
              "sees the player come past and throws, while no rival starts with the player ahead in its sight "
              "(it would throw the moment play begins). Stage 1 starts everyone abreast and stage 2 puts the "
              "player a step ahead of the row; from stage 3 on the start points were found by playing candidates "
              "against the bot (`tools/stages/tune.py`), fewer rivals behind the player and more to overtake the "
              "further on. Stages 6 to 20 are laid out from seeded draws of the same pieces as the first five, "
              "longer and with more single bridges, causeways and open sides the further on they are. The rivals "
              "themselves (`assets/prefabs/Rival.json`) are the same on every stage. Re-run the script after "
              "changing the stages, the rivals, the physics, the navigation or the bot.", ""]
    if shots:
        lines += ["## What the stages look like", "",
                  "The bot a few seconds into stages %s, drawn off-screen (`splatdash --offscreen --scene InGame --bot "
                  "--stage K --frames 400 --seed 1 --screenshot docs/stages/stageK.png`):" %
                  ", ".join(str(k) for k, _ in shots), ""]
        lines += ["![stage %d](stages/%s)" % (k, name) for k, name in shots]
        lines.append("")
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--attempts", type=int, default=500)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--stages", type=int, default=None, help="play stages 1 to N (default: every stage the "
                                                                    "InGame scene ships)")
    ap.add_argument("--idle", type=int, default=200, help="attempts per stage of a player who does nothing")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 5)
    ap.add_argument("--game", default=os.environ.get("SPLATDASH", "build/app/splatdash"))
    ap.add_argument("--assets", default=None, help="play these assets instead of the executable's own")
    ap.add_argument("--out", default=None, help="folder for balance.md and balance.svg (default: docs); "
                                                 "'-' prints the table only")
    ap.add_argument("--check", action="store_true", help="exit with status 1 unless the curve meets its aims")
    args = ap.parse_args()
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if not os.access(args.game, os.X_OK):
        sys.exit("balance: no executable at '%s' (build first, or give --game)" % args.game)
    if args.stages is None:
        args.stages = shipped_stages(args.assets or os.path.join(root, "assets"))
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        stages = range(1, args.stages + 1)
        bot_runs = [pool.submit(play, args.game, k, args.attempts, args.seed, args.assets) for k in stages]
        idle_runs = [[pool.submit(idle_survival, args.game, k, args.seed + i, args.assets) for i in range(args.idle)]
                     for k in stages]
        tallies = [run.result() for run in bot_runs]
        for t, runs in zip(tallies, idle_runs):
            survived = sum(1 for run in runs if run.result())
            t["idleRate"] = 100.0 * survived / len(runs) if runs else 100.0
    for t in tallies:
        print("stage %d: %d of %d won (%.1f%%), lost %d to paint, %d otherwise, %d given up, %d log errors; "
              "idle player standing at %g s: %.1f%%" %
              (t["stage"], t["wins"], t["attempts"], rate(t), t["DeathPlayer"], t["Failed"] + t["Retry"], t["gaveUp"],
               t["errors"], SURVIVE_SECONDS, t["idleRate"]))
    version = subprocess.run([args.game, "--version"], capture_output=True, text=True).stdout.strip()
    if args.out != "-":
        out = args.out or os.path.join(root, "docs")
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, "balance.md"), "w") as f:
            shots = []
            if os.path.isdir(os.path.join(out, "stages")):
                for name in os.listdir(os.path.join(out, "stages")):
                    m = re.fullmatch(r"stage(\d+)\.png", name)
                    if m:
                        shots.append((int(m.group(1)), name))
            f.write(report(tallies, args.attempts, args.seed, args.idle, version, sorted(shots)))
        with open(os.path.join(out, "balance.svg"), "w") as f:
            f.write(svg(tallies, args.attempts, args.seed))
        print("wrote", os.path.normpath(os.path.join(out, "balance.md")), "and balance.svg")
    faults = curve_faults(tallies) + survival_faults(tallies)
    for fault in faults:
        print("balance: " + fault)
    if any(t["errors"] != 0 for t in tallies):
        print("balance: the log reported errors")
        faults.append("errors")
    if args.check and faults:
        sys.exit(1)


if __name__ == "__main__":
    main()
