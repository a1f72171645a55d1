#!/usr/bin/env python3
"""Writes the UI sprites of assets/ui, byte for byte the same on every run.

JoystickRing.png: a white ring with a dark rim on both sides, its stroke's middle at 7/8 of the
half-size from the centre, clear inside. JoystickKnob.png: a white disc with a dark rim. The
images tint them; the dark rim keeps them readable over any paint.

Usage: tools/ui/make_sprites.py [ASSETS_DIR]   (default: the repository's assets)
"""
import os
import struct
import sys
import zlib

SIZE = 256
DARK = (0.08, 0.08, 0.1)
DARK_ALPHA = 0.9


def clamp01(v):
    return 0.0 if v < 0 else 1.0 if v > 1 else v


def pixel(white, dark):
    """White coverage over a dark rim's coverage, as straight-alpha RGBA bytes."""
    dark *= DARK_ALPHA
    a = white + dark * (1 - white)
    if a <= 0:
        return (0, 0, 0, 0)
    rgb = [(1.0 * white + c * dark * (1 - white)) / a for c in DARK]
    return tuple(int(round(255 * clamp01(v))) for v in rgb) + (int(round(255 * a)),)


def image(coverage):
    rows = []
    centre = (SIZE - 1) / 2
    for y in range(SIZE):
        row = bytearray([0])  # no filter
        for x in range(SIZE):
            d = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            row.extend(pixel(*coverage(d)))
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ring(d):
    middle, half, rim = 112, 9, 6
    off = abs(d - middle)
    return clamp01(half + 0.5 - off), clamp01(half + rim + 0.5 - off)


def knob(d):
    radius, rim = 96, 10
    return clamp01(radius + 0.5 - d), clamp01(radius + rim + 0.5 - d)


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    folder = os.path.join(assets, "ui")
    os.makedirs(folder, exist_ok=True)
    for name, coverage in (("JoystickRing", ring), ("JoystickKnob", knob)):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(png(image(coverage)))


if __name__ == "__main__":
    main()
