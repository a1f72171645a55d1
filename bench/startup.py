#!/usr/bin/env python3
"""Start-up to the first drawn frame of Main, off-screen, of two builds side by side.

    python3 bench/startup.py [--runs 15] [--before /work/before/bin/splatdash --before-assets DIR]
                             [--game build/app/splatdash]

Runs each executable RUNS times, alternating, as
    splatdash --offscreen --scene Main --frames 1 --data-dir FRESH
(the whole process: start, GL context, world, scene, one frame drawn, exit), and prints the
median, lowest and highest wall time of each. In-process, without the process around it, the
same start is the FirstDrawnFrameOfMain benchmark (bench/StartupBench.cpp).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


def start(command):
    with tempfile.TemporaryDirectory(prefix="splatdash-startup-") as data:
        t = time.monotonic()
        run = subprocess.run(command + ["--offscreen", "--scene", "Main", "--frames", "1", "--data-dir", data],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        wall = time.monotonic() - t
    if run.returncode != 0:
        sys.exit("startup: %s ended with status %d:\n%s" % (command[0], run.returncode, run.stderr[-2000:]))
    return 1000.0 * wall


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--before", default="/work/before/bin/splatdash")
    ap.add_argument("--before-assets", default="/work/before/assets")
    ap.add_argument("--game", default=os.environ.get("SPLATDASH", "build/app/splatdash"))
    args = ap.parse_args()
    builds = {"before": [args.before, "--assets", args.before_assets], "after": [args.game]}
    times = {name: [] for name in builds}
    for _ in range(args.runs):
        for name, command in builds.items():
            times[name].append(start(command))
    for name, ms in times.items():
        print("%s: median %.0f ms, lowest %.0f, highest %.0f over %d starts (load average %.1f)" %
              (name, statistics.median(ms), min(ms), max(ms), len(ms), os.getloadavg()[0]))


if __name__ == "__main__":
    main()
