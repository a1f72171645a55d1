"""The game in a real browser: headless Chromium on the built site (build-web/site), driven
over its DevTools protocol. Run by scripts/web-test.sh; prints "N passed, N failed" last.

Usage: test_page.py SITE_FOLDER [TEST_NAME...]
"""
import os
import sys
import tempfile
import time
import traceback
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import png  # noqa: E402

SITE = None
SERVER = None
SHOTS = tempfile.mkdtemp(prefix="splat-web-shots-")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
_SHARED = None  # (browser, page): one browser for the tests that need no flags or profile of their own


def shared_page():
    """The page of the browser the plain tests share (a new one is a second of CPU each)."""
    global _SHARED
    if _SHARED is None:
        browser = cdp.Browser()
        _SHARED = (browser, browser.page())
    return _SHARED[1]


def browser_cpu():
    """Seconds of CPU the tests' browsers have used so far, the shared one's included."""
    return cdp.Browser.cpu_used + (_SHARED[0].cpu_seconds() if _SHARED else 0.0)


def close_shared():
    global _SHARED
    if _SHARED is not None:
        _SHARED[0].close()
        _SHARED = None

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


def attempt_lines(page):
    return [line for line in page.console if line.startswith("attempt ")]


def play_bot_attempt(browser, seed, query="matches=1"):
    page = browser.page()
    page.navigate(url("scene=InGame&bot&seed=%d&%s" % (seed, query)))
    page.wait_console("run ended: status 0", 240)
    # The save reaches the browser's storage right after the frame that made it.
    page.wait_for(lambda: page.evaluate("!Module.saveDirty && !Module.saveSyncing"), 10, "the save synced")
    return attempt_lines(page)


BUTTON = 0x383845  # the top bar's dark Retry button
MINIMAP = 0xD9D4CC  # the floor pieces on the minimap's slim track


def box_of(rows, colour, top_part, left, right):
    """The bounding box (x0, y0, x1, y1) of the pixels of `colour` in the top `top_part` of the
    screen between the fractions `left` and `right` of its width, or None."""
    height, width = len(rows), len(rows[0])
    points = [(x, y) for y in range(int(height * top_part)) for x in range(int(width * left), int(width * right))
              if shade_of(rows[y][x], rgb(colour), 12, 0.92, 1.08)]
    if len(points) < 200:
        return None
    # A filled box, not the outlines of text in a like colour: the columns and rows where it
    # fills at least half of its fullest column or row.
    columns, lines = {}, {}
    for x, y in points:
        columns[x] = columns.get(x, 0) + 1
        lines[y] = lines.get(y, 0) + 1
    xs = [x for x, n in columns.items() if n >= max(columns.values()) / 2]
    ys = [y for y, n in lines.items() if n >= max(lines.values()) / 2]
    return (min(xs), min(ys), max(xs), max(ys))


def retry_box(rows):
    """The HUD's Retry button at the top left."""
    return box_of(rows, BUTTON, 1 / 8, 0, 1 / 2)


def minimap_box(rows):
    """The minimap's stage outline at the top right."""
    return box_of(rows, MINIMAP, 1 / 3, 1 / 2, 1)


def assert_match_drawn(rows):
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


def test_page_draws_the_match():
    page = shared_page()
    page.navigate(url("scene=InGame&seed=1&stage=1"))
    page.wait_console("first frame", 30)
    page.pump(1.5)
    assert_match_drawn(png.read(page.screenshot(os.path.join(SHOTS, "match.png"))))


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
    page = shared_page()
    page.navigate(url("scene=InGame&seed=1&stage=1"))
    page.wait_console("first frame", 30)
    try:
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
        page.evaluate("delete document.hidden")
    assert hidden_at > 0 and still == hidden_at, (hidden_at, still)
    assert shown > still + 0.3, (still, shown)


def test_a_finger_flick_throws_and_a_drag_runs():
    page = shared_page()
    page.navigate(url("scene=InGame&seed=1&stage=1"))
    page.wait_console("first frame", 30)
    wait_for_play(page)
    # A quick flick upwards from the lower middle of the screen: a throw.
    x, y = 270, 760
    # (sent at once: the protocol's round trips alone would make a slow flick)
    page.touches([("touchStart", [(x, y, 1)]), ("touchMove", [(x, y - 70, 1)]), ("touchMove", [(x, y - 150, 1)]),
                  ("touchEnd", [])])
    page.wait_console("ball thrown: 'Characters/Player/", 10)
    # A finger held and dragged upwards: the player runs forward, along +z.
    page.pump(0.5)
    before = page.evaluate("_splat_player_z()")
    drag_forward(page, 2, x, y)
    after = page.evaluate("_splat_player_z()")
    assert after > before + 1.5, (before, after)


def wait_for_play(page):
    # Play begins a second into the attempt, after the prepare panel.
    page.wait_for(lambda: page.evaluate("_splat_game_time()") > 1.5, 30, "play to begin")


def drag_forward(page, finger, x=270, y=760):
    page.touch("touchStart", [(x, y, finger)])
    for step in range(1, 6):
        page.pump(0.05)
        page.touch("touchMove", [(x, y - 20 * step, finger)])
    page.pump(1.0)
    page.touch("touchEnd", [])


def test_a_tap_on_retry_restarts_the_match():
    page = shared_page()
    page.navigate(url("scene=InGame&seed=1&stage=1"))
    page.wait_console("first frame", 30)
    wait_for_play(page)
    start = page.evaluate("_splat_player_z()")
    drag_forward(page, 2)
    ran = page.evaluate("_splat_player_z()")
    assert ran > start + 1.5, (start, ran)
    box = retry_box(png.read(page.screenshot(os.path.join(SHOTS, "retry-before.png"))))
    assert box, "no Retry button at the top left"
    page.tap((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)
    lines = page.wait_console("attempt 1: stage 1, Retry", 10)
    assert len(attempt_lines(page)) == 1, attempt_lines(page)
    # The new attempt: the player back at the start, the prepare panel, then play again.
    page.pump(0.5)
    again = page.evaluate("_splat_player_z()")
    assert abs(again - start) < 0.5, (start, ran, again, lines)
    wait_for_play(page)


def test_safe_area_insets_move_the_hud_clear_of_them():
    page = shared_page()
    address = url("scene=InGame&seed=1&stage=1")

    def hud(name):
        page.navigate(address)
        page.wait_console("first frame", 30)
        page.pump(1.0)
        rows = png.read(page.screenshot(os.path.join(SHOTS, name)))
        boxes = retry_box(rows), minimap_box(rows)
        assert all(boxes), (name, boxes)
        return boxes, len(rows[0])

    (retry, minimap), width = hud("insets-none.png")
    # A phone with a cut-out at one side, as the browser reports it to the page's
    # env(safe-area-inset-*): each side on its own.
    for left, right in ((48, 0), (0, 40)):
        page.call("Emulation.setSafeAreaInsetsOverride", insets={"left": left, "right": right})
        try:
            (moved_retry, moved_minimap), _ = hud("insets-%d-%d.png" % (left, right))
        finally:
            page.call("Emulation.setSafeAreaInsetsOverride", insets={})
        # Clear of both sides, and moved away from the side that has the cut-out.
        assert moved_retry[0] >= left and (left == 0 or moved_retry[0] > retry[0]), ((left, right), retry, moved_retry)
        assert moved_minimap[2] < width - right and (right == 0 or moved_minimap[2] < minimap[2]), \
            ((left, right), minimap, moved_minimap, width)


# Every AudioNode connected to a context's output is also tapped by an analyser: the page's
# sound as it goes out, read back by audioPeak().
AUDIO_TAP = """
(function () {
  var connect = AudioNode.prototype.connect;
  var taps = [];
  AudioNode.prototype.connect = function (target) {
    var result = connect.apply(this, arguments);
    if (target instanceof AudioDestinationNode) {
      var analyser = this.context.createAnalyser();
      analyser.fftSize = 2048;
      connect.call(this, analyser);
      taps.push(analyser);
    }
    return result;
  };
  window.audioPeak = function () {
    var peak = 0;
    taps.forEach(function (analyser) {
      var data = new Float32Array(analyser.fftSize);
      analyser.getFloatTimeDomainData(data);
      for (var i = 0; i < data.length; ++i) peak = Math.max(peak, Math.abs(data[i]));
    });
    return peak;
  };
})();
"""


def loudest(page, seconds):
    peak, end = 0.0, time.time() + seconds
    while time.time() < end:
        peak = max(peak, page.evaluate("audioPeak()") or 0.0)
        page.pump(0.1)
    return peak


def test_sound_plays_after_a_touch():
    # A browser that holds a page's sound until its first gesture, as a phone's does.
    browser = cdp.Browser(autoplay=False)
    try:
        page = browser.page()
        page.add_script(AUDIO_TAP)
        # The boot scene, which makes the game's sound manager, then the match.
        page.navigate(url("seed=1"))
        page.wait_console("first frame", 30)
        page.wait_for(lambda: page.evaluate("_splat_game_time()") > 1.0, 30, "the match to play")
        before = loudest(page, 1.0)
        page.tap(270, 600)
        after = loudest(page, 3.0)
    finally:
        browser.close()
    assert before == 0, "sound before any gesture: peak %g" % before
    assert after > 0.01, "no sound after a touch: peak %g" % after


# The page's files that a visit needs, in the service worker's cache after the first one.
OFFLINE_FILES = ["index.html", "splatdash-page.js", "splatdash.js", "splatdash.wasm", "splatdash.data"]


def test_a_second_visit_plays_offline():
    page = shared_page()
    server = cdp.SiteServer(SITE)  # an origin of its own, with a server this test stops
    try:
        address = server.url + "index.html?scene=InGame&seed=1&stage=1"
        page.navigate(address)
        page.wait_console("first frame", 30)
        kept = "Promise.all(%r.map(f => caches.match(f))).then(r => r.every(Boolean))" % OFFLINE_FILES
        page.wait_for(lambda: page.evaluate("!!navigator.serviceWorker.controller") and page.evaluate(kept), 30,
                      "the offline cache to hold the game's files")
    finally:
        server.close()
    try:
        urllib.request.urlopen(address, timeout=5)
        raise AssertionError("the site still answers")
    except OSError:
        pass
    # Nothing from the browser's own HTTP cache: what the second visit gets, the worker kept.
    page.call("Network.clearBrowserCache")
    page.navigate(address)
    page.wait_console("first frame", 30)
    page.pump(1.5)
    assert_match_drawn(png.read(page.screenshot(os.path.join(SHOTS, "offline.png"))))


# Browser storage refused, as private windows do: no IndexedDB at all, one that throws when it is
# touched, and one whose databases fail to open.
REFUSED_STORAGE = {
    "no IndexedDB": "Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true});",
    "IndexedDB throws": """Object.defineProperty(window, 'indexedDB', {configurable: true,
        get: function () { throw new DOMException('The user denied permission.', 'SecurityError'); }});""",
    "opening fails": """IDBFactory.prototype.open = function () {
        var request = {error: new DOMException('A mutation operation was attempted.', 'InvalidStateError')};
        setTimeout(function () {
          if (request.onerror) request.onerror.call(request, {target: request, preventDefault: function () {}});
        }, 0);
        return request;
      };""",
}


def test_refused_storage_plays_without_saving_and_says_so_once():
    page = shared_page()
    for case, script in REFUSED_STORAGE.items():
        identifier = page.add_script(script)
        try:
            # The won attempt and the result button's next stage, which would be saved.
            page.navigate(url("scene=InGame&bot&seed=4&headless&frames=1400"))
            page.wait_console("run ended", 120)
            lines = attempt_lines(page)
            notices = [line for line in page.console if line.startswith("notice: ")]
            problems = [line for line in page.console if line.startswith(("exception", "[error]", "error"))]
            # The next visit starts where a first one does.
            page.navigate(url("scene=InGame&bot&seed=4&headless&frames=2"))
            page.wait_console("run ended", 60)
            reloaded = page.evaluate("document.getElementById('notice').textContent")
        finally:
            page.remove_script(identifier)
        assert len(lines) == 1 and lines[0].startswith("attempt 1: stage 1, Success"), (case, lines)
        assert len(notices) == 1 and "without saving" in notices[0], (case, notices)
        assert not problems, (case, problems)
        assert "without saving" in reloaded, (case, reloaded)


REPLAY = "fixtures/flick-run.input"


def test_the_same_seed_and_input_play_the_same_twice():
    page = shared_page()
    runs = []
    for _ in range(2):
        # The recording's 1400 frames: the won attempt (recorded from the bot natively, seed 4).
        page.navigate(url("scene=InGame&seed=4&stage=1&headless&frames=1400&input=" + REPLAY))
        page.wait_console("run ended: status 0", 120)
        # The attempt's line and the play log's, each throw, hit and knock-out with its place.
        runs.append([line for line in page.console if line.startswith(("attempt ", "[info] ball thrown",
                                                                         "[info] hit", "[info] knock-out"))])
    first, second = runs
    # The recorded finger played: the player threw, and won.
    assert any("ball thrown: 'Characters/Player/" in line for line in first), first
    assert any(line.startswith("attempt 1: stage 1, Success") for line in first), first
    assert first == second, (first, second)


def main():
    global SITE, SERVER
    SITE = sys.argv[1]
    wanted = sys.argv[2:]
    tests = [(name, f) for name, f in sorted(globals().items()) if name.startswith("test_") and callable(f)]
    if wanted:
        tests = [(n, f) for n, f in tests if n in wanted]
    SERVER = cdp.SiteServer(SITE, {"fixtures": FIXTURES})
    passed = failed = 0
    try:
        for name, test in tests:
            start, cpu = time.time(), browser_cpu()
            why = None
            try:
                test()
                passed += 1
            except Exception:
                failed += 1
                why = traceback.format_exc()
            print("%s %s (%.1f s, %.0f s of browser CPU)" % ("FAIL" if why else "PASS", name, time.time() - start,
                                                            browser_cpu() - cpu), flush=True)
            if why:
                print(why, end="", file=sys.stderr, flush=True)
    finally:
        close_shared()
        SERVER.close()
    print("screenshots: " + SHOTS)
    print("browser CPU: %.0f s" % cdp.Browser.cpu_used)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
