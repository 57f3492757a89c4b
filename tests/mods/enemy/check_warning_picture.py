#!/usr/bin/env python3
"""Checks mod_enemy's warning picture as the packaging draws it: a well-formed PNG (every
chunk's CRC, the image data inflating to exactly the rows announced) of 32x32 8-bit RGBA
pixels, with transparent corners and opaque pixels in the middle.

Usage: check_warning_picture.py GENERATOR OUTPUT_DIR
"""
import os
import struct
import subprocess
import sys
import zlib


def chunks(data):
    pos = 8
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise SystemExit(f"bad CRC in chunk {kind!r}")
        yield kind, body
        pos += 12 + length


def main():
    generator, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, "warning.png")
    subprocess.run([sys.executable, generator, path], check=True)
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG signature")
    found = list(chunks(data))
    kinds = [kind for kind, _ in found]
    if kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or b"IDAT" not in kinds:
        raise SystemExit(f"chunk order {kinds}")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", found[0][1])
    if (width, height, depth, colour, interlace) != (32, 32, 8, 6, 0):
        raise SystemExit(f"header {width}x{height} depth {depth} colour {colour}")
    raw = zlib.decompress(b"".join(body for kind, body in found if kind == b"IDAT"))
    if len(raw) != 32 * (1 + 32 * 4):
        raise SystemExit(f"image data of {len(raw)} bytes")
    rows = [raw[y * 129:(y + 1) * 129] for y in range(32)]
    if any(row[0] != 0 for row in rows):
        raise SystemExit("unexpected row filter")
    alpha = lambda x, y: rows[y][1 + x * 4 + 3]
    if any(alpha(x, y) != 0 for x, y in [(0, 0), (31, 0), (0, 31), (31, 31)]):
        raise SystemExit("corners are not transparent")
    if alpha(16, 20) != 255:
        raise SystemExit("the middle is not opaque")
    print(f"{path}: 32x32 RGBA, {len(data)} bytes")


if __name__ == "__main__":
    main()
