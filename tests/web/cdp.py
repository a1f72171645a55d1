"""A small driver of headless Chromium over its DevTools protocol, for the page's tests.

Chromium draws WebGL 2 with SwiftShader (--use-angle=swiftshader); the page's console lines,
touches, screenshots and reloads go through one page target's web socket.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian's python3-websocket


class SiteServer:
    """The built site on 127.0.0.1, on a free port, in a thread of this process; `extra` folders
    are served beside it ({"fixtures": "/path/to/folder"} answers /fixtures/NAME)."""

    def __init__(self, site, extra=None):
        handler = functools.partial(_QuietHandler, directory=site, extra=dict(extra or {}))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}

    def __init__(self, *args, extra=None, **kwargs):
        self.extra = extra or {}
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        parts = path.split("?", 1)[0].split("#", 1)[0].lstrip("/").split("/", 1)
        if len(parts) == 2 and parts[0] in self.extra and ".." not in parts[1].split("/"):
            return os.path.join(self.extra[parts[0]], parts[1])
        return super().translate_path(path)

    def log_message(self, *args):
        pass


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no chromium on PATH (scripts/install-deps.sh installs it)")


class Browser:
    """One headless Chromium process with its own profile folder (kept with `profile`)."""

    cpu_used = 0.0  # seconds of CPU of every browser closed so far

    def __init__(self, profile=None, width=540, height=960, extra_flags=(), autoplay=True):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="splat-chromium-")
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        flags = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--remote-debugging-port=0", "--user-data-dir=" + self.profile, "--no-first-run",
                 "--no-default-browser-check", "--disable-gpu-sandbox", "--mute-audio",
                 "--window-size=%d,%d" % (width, height)]
        # Without it, the page's sound waits for a gesture, as in a browser a player opens.
        if autoplay:
            flags.append("--autoplay-policy=no-user-gesture-required")
        self.process = subprocess.Popen([chromium_binary(), *flags, *extra_flags, "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.time() > deadline or self.process.poll() is not None:
                raise RuntimeError("chromium did not start its DevTools endpoint")
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline())

    def page(self):
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port))
        target = next(t for t in targets if t["type"] == "page")
        return Page(target["webSocketDebuggerUrl"])

    def cpu_seconds(self):
        """The CPU time the browser's processes (it and every process under it) have used so far."""
        tick = os.sysconf("SC_CLK_TCK")
        parents, used = {}, {}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            # After the name: state, ppid, ... utime, stime, and the same of its children that
            # have ended (the 14th to 17th fields, from 1): a renderer gone with its page counts.
            parents[int(entry)] = int(fields[1])
            used[int(entry)] = sum(int(v) for v in fields[11:15]) / tick
        total = 0.0
        for pid in used:
            at = pid
            while at in parents and at != self.process.pid:
                at = parents[at]
            if at == self.process.pid:
                total += used[pid]
        return total

    def close(self):
        Browser.cpu_used += self.cpu_seconds()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.console = []  # every console line, in order
        self.loads = 0
        self.opened = False  # a page of ours is open (and may still be logging)
        self.call("Runtime.enable")
        self.call("Page.enable")

    def _handle(self, message):
        if message.get("method") == "Page.loadEventFired":
            self.loads += 1
        elif message.get("method") == "Runtime.consoleAPICalled":
            args = message["params"]["args"]
            self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
        elif message.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + message["params"]["exceptionDetails"].get("text", ""))

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == my_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            self._handle(message)

    def pump(self, seconds):
        """Reads the page's events for `seconds`."""
        end = time.time() + seconds
        self.ws.settimeout(0.05)
        try:
            while time.time() < end:
                try:
                    self._handle(json.loads(self.ws.recv()))
                except websocket.WebSocketTimeoutException:
                    pass
        finally:
            self.ws.settimeout(60)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        return result.get("result", {}).get("value")

    def wait_for(self, predicate, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            if predicate():
                return
            self.pump(0.1)
        raise AssertionError("timed out after %g s waiting for %s; console:\n%s" % (timeout, what, "\n".join(self.console[-30:])))

    def wait_console(self, text, timeout):
        self.wait_for(lambda: any(text in line for line in self.console), timeout, repr(text))
        return [line for line in self.console if text in line]

    def navigate(self, url):
        if self.opened:
            # The last page's lines still on their way are not the next one's: an empty page
            # first, and what came before it dropped.
            loads = self.loads
            self.call("Page.navigate", url="about:blank")
            self.wait_for(lambda: self.loads > loads, 10, "the empty page")
            self.pump(0.1)
        self.console.clear()
        self.opened = True
        self.call("Page.navigate", url=url)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return path

    def add_script(self, source):
        """Runs `source` in every document this page opens from now on, before the page's own
        scripts; returns its id for remove_script."""
        return self.call("Page.addScriptToEvaluateOnNewDocument", source=source)["identifier"]

    def remove_script(self, identifier):
        self.call("Page.removeScriptToEvaluateOnNewDocument", identifier=identifier)

    def tap(self, x, y, finger=9):
        self.touches([("touchStart", [(x, y, finger)]), ("touchEnd", [])])

    def touches(self, steps):
        """[(kind, points)] sent at once, before any answer: a quick gesture stays quick however
        slow the protocol's round trips are on a loaded machine."""
        ids = []
        for kind, points in steps:
            self.next_id += 1
            ids.append(self.next_id)
            self.ws.send(json.dumps({"id": self.next_id, "method": "Input.dispatchTouchEvent", "params": {
                "type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for (x, y, i) in points]}}))
        waiting = set(ids)
        while waiting:
            message = json.loads(self.ws.recv())
            if message.get("id") in waiting:
                if "error" in message:
                    raise RuntimeError("Input.dispatchTouchEvent: %s" % message["error"])
                waiting.discard(message["id"])
            else:
                self._handle(message)

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y, id)] in CSS pixels."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i} for (x, y, i) in points])
