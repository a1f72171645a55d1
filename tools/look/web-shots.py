#!/usr/bin/python3
"""Screenshots of the browser build in headless Chromium, as a phone of 540x960 shows it: the
stage start, mid-match and the result card of a bot attempt on stage 1 (seed 1).

    /usr/bin/python3 tools/look/web-shots.py [SITE_DIR [OUT_DIR]]

SITE_DIR defaults to build-web/site (bash scripts/web.sh --build), OUT_DIR to docs/web. The page
runs in real time, so the moments are taken by the clock: "Ready?" 0.9 s after the first frame,
mid-match at 4 s, and the result card 2 s after the attempt's line (the bot presses its button
soon after it comes up)."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import cdp  # noqa: E402  (the page tests' DevTools client)


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-web", "site")
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "docs", "web")
    os.makedirs(out, exist_ok=True)
    server = cdp.SiteServer(site)
    browser = cdp.Browser(width=540, height=960)
    try:
        page = browser.page()
        # Two attempts, so the page keeps drawing after the first one's line.
        page.navigate(server.url + "index.html?scene=InGame&bot&seed=1&matches=2")
        page.wait_console("first frame", 30)
        start = time.time()
        for name, at in (("stage-start", 0.9), ("mid-match", 4.0)):
            page.pump(max(0.0, at - (time.time() - start)))
            page.screenshot(os.path.join(out, name + ".png"))
        page.wait_console("attempt 1:", 240)
        page.pump(2.0)
        page.screenshot(os.path.join(out, "result.png"))
        print("web-shots.py: stage-start.png, mid-match.png, result.png in " + out)
    finally:
        browser.close()
        server.close()


if __name__ == "__main__":
    main()
