#!/usr/bin/env python3
"""Makes examples/photos/sample.png, the photo `fxkit render` examples use: 96 x 128 pixels,
a colour gradient (red across, blue down) with a sky-like band, a dark disc, a white square
and a grey ramp along the bottom, so that tone and colour effects each have something to
change. Python's standard library only; the same bytes every run.

    python3 tools/make-sample-photo.py [OUT.png]
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT = 96, 128


def pixel(x, y):
    """RGBA of the pixel at column x, row y (row 0 is the top of the picture)."""
    r = round(255 * x / (WIDTH - 1))
    g = round(160 + 60 * (y / (HEIGHT - 1)))
    b = round(255 * (1 - y / (HEIGHT - 1)))
    # A dark disc, left of centre.
    if (x - 34) ** 2 + (y - 48) ** 2 <= 18 ** 2:
        r, g, b = 40, 30, 60
    # A white square, right.
    if 58 <= x < 82 and 70 <= y < 94:
        r, g, b = 250, 250, 250
    # A grey ramp along the bottom, black to white.
    if y >= HEIGHT - 16:
        r = g = b = round(255 * x / (WIDTH - 1))
    return bytes((r, g, b, 255))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png():
    rows = b"".join(b"\0" + b"".join(pixel(x, y) for x in range(WIDTH)) for y in range(HEIGHT))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(here, "..", "examples", "photos", "sample.png"))
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    with open(out, "wb") as f:
        f.write(png())
    print(out)


if __name__ == "__main__":
    main()
