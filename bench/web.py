#!/usr/bin/env python3
"""The browser build's figures, measured in headless Chromium on SwiftShader.

    /usr/bin/python3 bench/web.py [SITE_DIR] [--game build/app/splatdash] [--drawn-session]

Prints one line per figure with its aim:
- the page's headless bot match (seed 1, five attempts) against the executable's headless run of
  the same attempts (best of three each): time in the game's frames per simulated game second,
  page over native (the process's start taken off the executable's run);
- the download: the site's wasm, data and scripts, gzipped;
- the first drawn frame of the page after navigation (the page's own performance.now());
- frames per second of a drawn bot match at 1080x1920 and 540x960 (a window of that size);
- the wasm memory after a ten-attempt headless bot session (drawn with --drawn-session).
A measurement on a shared machine: the load average is printed with it. Always exits 0.
"""
import argparse
import gzip
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402

ATTEMPT = re.compile(r"^attempt \d+: .*?, ([0-9.]+) s,")
# Counts the browser's animation frames (the game's main loop draws one frame in each) for a few
# seconds; with the bot the game steps a fixed time per frame, so its render scale stays at 1.
COUNT_FRAMES_JS = """new Promise(done => {
  const start = performance.now(); let frames = 0;
  const tick = () => { frames++;
    if (performance.now() - start < %d) requestAnimationFrame(tick);
    else { const c = document.getElementById('canvas'); done([frames, performance.now() - start, c.width, c.height]); } };
  requestAnimationFrame(tick);
})"""


def load():
    return "load average %.1f" % os.getloadavg()[0]


def play_log(lines):
    return [line for line in lines if line.startswith("[info] ") or ATTEMPT.match(line)]


def attempts(lines):
    return [line for line in lines if ATTEMPT.match(line)]


def game_seconds(lines):
    return sum(float(ATTEMPT.match(line).group(1)) for line in attempts(lines))


def open_fresh(page, url, query):
    """The page opened on `query` with nothing of the site stored (a run before saves the stage it
    reached, and the next would start from there)."""
    page.navigate("about:blank")
    page.pump(0.2)
    page.call("Storage.clearDataForOrigin", origin=url.rstrip("/"), storageTypes="all")
    page.navigate(url + "index.html?" + query)


def native_run(game, extra):
    """Wall and CPU seconds of one headless run of the executable, and what it printed."""
    with tempfile.TemporaryDirectory(prefix="splatdash-web-bench-") as data:
        before = os.times()
        t = time.monotonic()
        run = subprocess.run([game, "--headless", "--scene", "InGame", "--bot", "--seed", "1", *extra,
                              "--data-dir", data], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        wall = time.monotonic() - t
        after = os.times()
    if run.returncode != 0:
        raise RuntimeError("%s ended with status %d:\n%s" % (game, run.returncode, run.stdout[-2000:]))
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu, run.stdout.splitlines()


def simulation(page, url, game):
    # The executable: the five attempts less its start (a run of one frame), best of three.
    runs = [native_run(game, ["--matches", "5"]) for _ in range(3)]
    starts = [native_run(game, ["--frames", "1"]) for _ in range(3)]
    native_wall = min(r[0] for r in runs) - min(s[0] for s in starts)
    native_cpu = min(r[1] for r in runs) - min(s[1] for s in starts)
    native_log = play_log(runs[0][2])
    native_lines = attempts(native_log)

    # The page: the same attempts, best of three too.
    busy, runs_alike, page_log = None, True, None
    for _ in range(3):
        open_fresh(page, url, "scene=InGame&headless&bot&seed=1&matches=5")
        ended = page.wait_console("run ended", 300)[0]
        ms = float(re.search(r"(\d+) ms of them in the game's frames", ended).group(1))
        busy = ms / 1000.0 if busy is None else min(busy, ms / 1000.0)
        runs_alike = runs_alike and page_log in (None, play_log(page.console))
        page_log = play_log(page.console)
    page_lines = attempts(page_log)

    def common(a, b):
        n = 0
        while n < min(len(a), len(b)) and a[n] == b[n]:
            n += 1
        return n
    same = common(page_lines, native_lines)
    same_log = common(page_log, native_log)
    page_rate = busy / game_seconds(page_log)
    native_rate = native_wall / game_seconds(native_lines)
    print("simulation: page %.3f s in frames for %.1f game s, native %.3f s wall (%.3f s CPU) for %.1f game s;"
          " %d of %d attempt lines the same (the play logs part after %d of %d lines);"
          " page/native per game second %.2fx (aim <= 1.6x; %s)" %
          (busy, game_seconds(page_log), native_wall, native_cpu, game_seconds(native_lines),
           same, len(native_lines), same_log, len(native_log), page_rate / native_rate, load()))
    if not runs_alike:
        print("  the page's three runs did not print the same play log")
    if same_log < min(len(page_log), len(native_log)):
        print("  page:   " + page_log[same_log] + "\n  native: " + native_log[same_log])


def download(site):
    names = sorted(n for n in os.listdir(site) if n.endswith((".wasm", ".data", ".js", ".html", ".webmanifest")))
    raw = packed = 0
    for name in names:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    print("download: %.2f MB gzipped (%.2f MB as served) for %s (aim <= 6 MB)" %
          (packed / 1e6, raw / 1e6, ", ".join(names)))


def first_frame(page, url):
    t = time.monotonic()
    page.navigate(url)
    page.wait_console("first frame", 60)
    seen = time.monotonic() - t
    ms = page.evaluate("window.splatFirstFrameMs")
    page.heap_at_start = page.evaluate("Module.HEAP8.length")
    print("first frame: %.2f s after navigation by the page's clock (%.2f s from Page.navigate to its console line;"
          " a fresh profile, Main) (aim <= 3 s; %s)" % (ms / 1000.0, seen, load()))


def frame_rate(url, width, height, seconds=5):
    browser = cdp.Browser(width=width, height=height)
    try:
        page = browser.page()
        # The page's viewport of that size exactly (the window's own would keep some for itself).
        page.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=1, mobile=False)
        page.navigate(url + "index.html?scene=InGame&bot&seed=1")
        page.wait_console("first frame", 60)
        page.pump(2)  # past the stage's start
        frames, ms, w, h = page.evaluate(COUNT_FRAMES_JS % (seconds * 1000))
        print("frame rate at %dx%d: %.1f frames per second (%d frames in %.1f s, canvas %dx%d; %s)" %
              (width, height, frames * 1000.0 / ms, frames, ms / 1000.0, w, h, load()))
    finally:
        browser.close()


def memory(page, url, drawn):
    open_fresh(page, url, "scene=InGame&bot&seed=1&matches=10" + ("" if drawn else "&headless"))
    page.wait_console("run ended", 1800)
    size = page.evaluate("Module.HEAP8.length")
    print("memory: %.0f MB of wasm memory after %d %s bot attempts (%.0f MB at Main's first frame)"
          " (aim <= 256 MB)" % (size / 2**20, len(attempts(page.console)), "drawn" if drawn else "headless",
                                page.heap_at_start / 2**20))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("site", nargs="?", default="build-web/site")
    ap.add_argument("--game", default="build/app/splatdash")
    ap.add_argument("--drawn-session", action="store_true",
                    help="the memory after ten drawn attempts (about ten minutes) instead of headless ones")
    args = ap.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        sys.exit("web: no built site in %s (bash scripts/web.sh --build makes build-web/site)" % args.site)
    print("uptime:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    download(args.site)
    server = cdp.SiteServer(os.path.abspath(args.site))

    def measure(what, *call):
        try:  # a measurement: what failed is said, and the others are still taken
            what(*call)
        except Exception as e:
            print("error in %s: %s" % (what.__name__, e))

    browser = cdp.Browser()
    try:
        page = browser.page()
        measure(first_frame, page, server.url)
        measure(simulation, page, server.url, args.game)
        measure(memory, page, server.url, args.drawn_session)
    finally:
        browser.close()
    measure(frame_rate, server.url, 1080, 1920)
    measure(frame_rate, server.url, 540, 960)
    server.close()
    print("uptime:", subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip())
    return 0


if __name__ == "__main__":
    sys.exit(main())
