"""The game in a real browser: headless Chromium on the built site (build-web/site), driven
over its DevTools protocol. Run by scripts/web-test.sh; prints "N passed, N failed" last.

Usage: test_page.py SITE_FOLDER [TEST_NAME...]
"""
import os
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import png  # noqa: E402

SITE = None
SERVER = None
SHOTS = tempfile.mkdtemp(prefix="splat-web-shots-")

# The characters' colours, the player's first, and the stage's light floor.
CHARACTERS = {"vermilion": 0xD55E00, "sky blue": 0x56B4E9, "bluish green": 0x009E73, "yellow": 0xF0E442,
              "reddish purple": 0xCC79A7}
FLOOR = 0xD9D4CC


def rgb(hex_colour):
    return ((hex_colour >> 16) & 0xFF, (hex_colour >> 8) & 0xFF, hex_colour & 0xFF)


def shade_of(c, ink, tolerance=20, darkest=0.45, brightest=1.25):
    """`c` is `ink` in light or shade: k times it, within `tolerance` on each channel."""
    k = sum(a * b for a, b in zip(c, ink)) / sum(b * b for b in ink)
    return darkest <= k <= brightest and all(abs(a - k * b) <= tolerance for a, b in zip(c, ink))


def url(query):
    return SERVER.url + "index.html?" + query


def open_page(query, browser):
    page = browser.page()
    page.navigate(url(query))
    page.wait_console("first frame", 30)
    return page


def attempt_lines(page):
    return [line for line in page.console if line.startswith("attempt ")]


def play_bot_attempt(browser, seed, query="matches=1"):
    page = browser.page()
    page.navigate(url("scene=InGame&bot&seed=%d&%s" % (seed, query)))
    page.wait_console("run ended: status 0", 240)
    # The save reaches the browser's storage right after the frame that made it.
    page.wait_for(lambda: page.evaluate("!Module.saveDirty && !Module.saveSyncing"), 10, "the save synced")
    return attempt_lines(page)


def test_page_draws_the_match():
    browser = cdp.Browser()
    try:
        page = open_page("scene=InGame&seed=1", browser)
        page.pump(1.5)
        rows = png.read(page.screenshot(os.path.join(SHOTS, "match.png")))
    finally:
        browser.close()
    height, width = len(rows), len(rows[0])
    pixels = [p for row in rows for p in row]
    floor = sum(1 for p in pixels if shade_of(p, rgb(FLOOR), 12, 0.75, 1.15))
    assert floor > 0.15 * len(pixels), "the light floor covers %d of %d pixels" % (floor, len(pixels))
    for name, colour in CHARACTERS.items():
        count = sum(1 for p in pixels if shade_of(p, rgb(colour)))
        assert count >= 40, "the %s character shows in %d pixels" % (name, count)
    # The HUD: the Retry button's dark box and its white text in the top-left corner.
    corner = [p for row in rows[:height // 8] for p in row[:width // 3]]
    assert sum(1 for p in corner if max(p) < 90) > 200, "no dark HUD box at the top left"
    assert sum(1 for p in corner if min(p) > 235) > 50, "no white HUD text at the top left"


def test_no_webgl2_shows_the_message():
    browser = cdp.Browser(extra_flags=["--disable-webgl2"])
    try:
        page = browser.page()
        page.navigate(url("scene=InGame"))
        page.wait_for(lambda: page.evaluate("document.getElementById('notice').style.display") == "block", 20,
                      "the notice")
        text = page.evaluate("document.getElementById('notice').textContent")
    finally:
        browser.close()
    assert "no WebGL 2" in text, text


def test_bot_attempt_is_saved_and_the_same_seed_plays_the_same():
    profile = tempfile.mkdtemp(prefix="splat-profile-")
    browser = cdp.Browser(profile=profile)
    try:
        # 1400 frames: the won attempt, then the bot's press on the result button, which saves
        # the next stage.
        first = play_bot_attempt(browser, 4, "frames=1400")
        assert len(first) == 1 and first[0].startswith("attempt 1: stage 1, Success"), first
        # A reload keeps the save store's file on the browser's storage.
        page = browser.page()
        page.navigate(url("scene=InGame&frames=2"))
        page.wait_console("run ended", 30)
        size = page.evaluate("FS.stat('/save/savestore.sqlite3').size")
        assert size and size > 0, size
    finally:
        browser.close()
    # A new browser process on the same profile plays on from the saved stage.
    # (Headless in the page: the same frames undrawn, as fast as they run.)
    browser = cdp.Browser(profile=profile)
    try:
        second = play_bot_attempt(browser, 4, "headless&matches=1")
    finally:
        browser.close()
    assert len(second) == 1 and second[0].startswith("attempt 1: stage 2,"), second
    # The same seed on a new profile plays the first attempt again, line for line.
    browser = cdp.Browser()
    try:
        again = play_bot_attempt(browser, 4, "headless&frames=1400")
    finally:
        browser.close()
    assert again == first, (first, again)


def test_hidden_page_stops_the_game_time():
    browser = cdp.Browser()
    try:
        page = open_page("scene=InGame&seed=1", browser)
        page.pump(0.5)
        page.evaluate("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                      "document.dispatchEvent(new Event('visibilitychange'))")
        page.pump(0.3)
        hidden_at = page.evaluate("_splat_game_time()")
        page.pump(1.0)
        still = page.evaluate("_splat_game_time()")
        page.evaluate("Object.defineProperty(document, 'hidden', {value: false, configurable: true});"
                      "document.dispatchEvent(new Event('visibilitychange'))")
        page.pump(1.0)
        shown = page.evaluate("_splat_game_time()")
    finally:
        browser.close()
    assert hidden_at > 0 and still == hidden_at, (hidden_at, still)
    assert shown > still + 0.3, (still, shown)


def test_a_finger_flick_throws_and_a_drag_runs():
    browser = cdp.Browser()
    try:
        page = open_page("scene=InGame&seed=1", browser)
        # Play begins a second into the attempt, after the prepare panel.
        page.wait_for(lambda: page.evaluate("_splat_game_time()") > 1.5, 30, "play to begin")
        # A quick flick upwards from the lower middle of the screen: a throw.
        x, y = 270, 760
        # (sent back to back: the protocol's round trips alone would make a slow flick)
        page.touch("touchStart", [(x, y, 1)])
        page.touch("touchMove", [(x, y - 70, 1)])
        page.touch("touchMove", [(x, y - 150, 1)])
        page.touch("touchEnd", [])
        page.wait_console("ball thrown: 'Characters/Player/", 10)
        # A finger held and dragged upwards: the player runs forward, along +z.
        page.pump(0.5)
        before = page.evaluate("_splat_player_z()")
        page.touch("touchStart", [(x, y, 2)])
        for step in range(1, 6):
            page.pump(0.05)
            page.touch("touchMove", [(x, y - 20 * step, 2)])
        page.pump(1.0)
        after = page.evaluate("_splat_player_z()")
        page.touch("touchEnd", [])
    finally:
        browser.close()
    assert after > before + 1.5, (before, after)


def main():
    global SITE, SERVER
    SITE = sys.argv[1]
    wanted = sys.argv[2:]
    tests = [(name, f) for name, f in sorted(globals().items()) if name.startswith("test_") and callable(f)]
    if wanted:
        tests = [(n, f) for n, f in tests if n in wanted]
    SERVER = cdp.SiteServer(SITE)
    passed = failed = 0
    try:
        for name, test in tests:
            start = time.time()
            try:
                test()
                passed += 1
                print("PASS %s (%.1f s)" % (name, time.time() - start), flush=True)
            except Exception:
                failed += 1
                print("FAIL %s (%.1f s)" % (name, time.time() - start), flush=True)
                traceback.print_exc()
    finally:
        SERVER.close()
    print("screenshots: " + SHOTS)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
