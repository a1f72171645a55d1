#!/usr/bin/env python3
"""Wall time of a sweep of bot attempts shared out among processes (splatdash --jobs).

    python3 bench/sweep.py [--attempts 2500] [--jobs 15] [--stages 1,5] [--seed 1]
                           [--game build/app/splatdash]

For each stage K it runs, once,
    splatdash --headless --scene InGame --bot --matches ATTEMPTS --stage K --seed SEED --jobs JOBS
and prints its wall time, the CPU time of all its processes (user + system) and that CPU time
divided by JOBS: the wall time the sweep takes when JOBS cores are free for it. The machine's
load average at the start is printed too, since other work on the machine stretches the wall
time but not the CPU time.
"""
import argparse
import os
import resource
import subprocess
import sys
import time


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--attempts", type=int, default=2500)
    ap.add_argument("--jobs", type=int, default=15)
    ap.add_argument("--stages", default="1,5")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--game", default=os.environ.get("SPLATDASH", "build/app/splatdash"))
    args = ap.parse_args()
    if not os.access(args.game, os.X_OK):
        sys.exit("sweep: no executable at '%s' (build first, or give --game)" % args.game)
    for stage in [int(k) for k in args.stages.split(",")]:
        load = os.getloadavg()[0]
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        run = subprocess.run([args.game, "--headless", "--scene", "InGame", "--bot", "--matches", str(args.attempts),
                              "--stage", str(stage), "--seed", str(args.seed), "--jobs", str(args.jobs)],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        wall = time.monotonic() - start
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if run.returncode != 0:
            sys.exit("sweep: stage %d: splatdash ended with status %d" % (stage, run.returncode))
        cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
        played = sum(1 for line in run.stdout.splitlines() if line.startswith("attempt "))
        print("stage %d: %d attempts, %d jobs: %.1f s wall, %.1f s CPU (%.1f ms an attempt), CPU / jobs %.1f s; "
              "load average at the start %.1f on %d cores" %
              (stage, played, args.jobs, wall, cpu, 1000.0 * cpu / max(played, 1), cpu / args.jobs, load,
               os.cpu_count() or 0))


if __name__ == "__main__":
    main()
