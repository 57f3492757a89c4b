#!/usr/bin/env python3
"""Writes mod_enemy's warning picture: a 32x32 RGBA PNG of a red-rimmed yellow warning
triangle with a black exclamation mark, on a transparent background.

Usage: warning_picture.py OUTPUT.png
The picture is drawn here from geometry, pixel by pixel, so the package carries no image
taken from anywhere; the output is the same on every run.
"""
import struct
import sys
import zlib

SIZE = 32
TRANSPARENT = (0, 0, 0, 0)
RIM = (200, 20, 20, 255)
FILL = (255, 210, 0, 255)
MARK = (20, 20, 20, 255)

# Triangle corners (pixel centres): apex at the top, base along the bottom.
APEX = (16.0, 1.0)
LEFT = (1.0, 30.0)
RIGHT = (31.0, 30.0)
RIM_WIDTH = 2.2


def edge_distance(p, a, b):
    """Signed distance of p from the line a->b; positive on the triangle's inner side."""
    (px, py), (ax, ay), (bx, by) = p, a, b
    length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
    return ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) / length


def pixel(x, y):
    centre = (x + 0.5, y + 0.5)
    inside = min(edge_distance(centre, APEX, RIGHT), edge_distance(centre, RIGHT, LEFT),
                 edge_distance(centre, LEFT, APEX))
    if inside < 0:
        return TRANSPARENT
    if inside < RIM_WIDTH:
        return RIM
    if 15 <= x <= 16 and (11 <= y <= 21 or 24 <= y <= 26):
        return MARK
    return FILL


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)  # filter type None
        for x in range(SIZE):
            rows.extend(pixel(x, y))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: warning_picture.py OUTPUT.png")
    with open(sys.argv[1], "wb") as out:
        out.write(png())


if __name__ == "__main__":
    main()
