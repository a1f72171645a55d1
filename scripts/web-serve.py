#!/usr/bin/env python3
"""Serves the browser build's site (build-web/site) for a browser or a phone to play.

Usage: web-serve.py [--host ADDRESS] [--port N] SITE_FOLDER
Every file is sent with its right type (wasm as application/wasm, the manifest as
application/manifest+json) and revalidated on each visit, so a rebuilt game is picked up;
the service worker keeps its own offline copy.
"""
import argparse
import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):  # one short line per request, on stderr
        sys.stderr.write("web: %s %s\n" % (self.address_string(), format % args))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("site")
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.site)
    with http.server.ThreadingHTTPServer((args.host, args.port), handler) as server:
        print("web: serving %s on http://%s:%d/" % (args.site, args.host, server.server_address[1]), flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
