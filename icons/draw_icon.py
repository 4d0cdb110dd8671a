#!/usr/bin/env python3
"""Draws Moorhaven's icon: a lit lantern standing on a night moor.

Every size is rendered from the same shapes (no scaling of a finished bitmap), so the
16 px image stays crisp. Standard library only; the .ico is packed by icotool with every
image stored as PNG, the .icns is written here.

    python3 icons/draw_icon.py [output folder]     (default: the folder of this script)
"""
import math
import os
import struct
import subprocess
import sys
import zlib

SUPERSAMPLE = 4


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


SKY_TOP = hex_colour("121d38")
SKY_BOTTOM = hex_colour("2c4374")
GLOW = hex_colour("ffb347")
HILL_BACK = hex_colour("3f7a4b")
HILL_FRONT = hex_colour("1f4a2c")
BRONZE = hex_colour("2a1c12")
GLASS = hex_colour("ffc94a")
FLAME = hex_colour("fff6d8")


def in_rounded_square(x, y, margin, radius):
    lo, hi = margin + radius, 1 - margin - radius
    dx = max(lo - x, 0, x - hi)
    dy = max(lo - y, 0, y - hi)
    inside_box = margin <= x <= 1 - margin and margin <= y <= 1 - margin
    return inside_box and dx * dx + dy * dy <= radius * radius


def in_rect(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def colour_at(x, y):
    """The colour at a point of the unit square, or None outside the icon."""
    if not in_rounded_square(x, y, 0.03, 0.19):
        return None
    colour = mix(SKY_TOP, SKY_BOTTOM, y)
    # The lantern's glow on the night air.
    d = math.hypot(x - 0.5, y - 0.47)
    if d < 0.40:
        colour = mix(colour, GLOW, 0.55 * (1 - d / 0.40) ** 1.6)
    # Two rolls of moorland.
    if y > 0.70 + 0.06 * math.sin(x * 5.2 + 0.8):
        colour = HILL_BACK
    if y > 0.80 - 0.07 * math.cos((x - 0.45) * 4.0):
        colour = HILL_FRONT
    # The lantern: handle, cap, glass with its flame, foot.
    ring = math.hypot(x - 0.5, (y - 0.25) * 1.15)
    if y < 0.27 and 0.055 <= ring <= 0.09:
        colour = BRONZE
    if 0.26 <= y <= 0.34:
        half = 0.09 + (y - 0.26) * 0.9
        if abs(x - 0.5) <= half:
            colour = BRONZE
    if in_rect(x, y, 0.34, 0.33, 0.66, 0.66):
        colour = BRONZE
    if in_rect(x, y, 0.385, 0.365, 0.615, 0.625):
        glass_d = math.hypot((x - 0.5) * 1.6, y - 0.52)
        colour = mix(FLAME, GLASS, min(1.0, glass_d / 0.16))
    if in_rect(x, y, 0.30, 0.65, 0.70, 0.71):
        colour = BRONZE
    return colour


def render(size):
    """RGBA rows, premultiplied while averaging the subsamples, then straight again."""
    rows = []
    n = SUPERSAMPLE
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(n):
                y = (py + (sy + 0.5) / n) / size
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) / size, y)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        a += 1
            if a:
                row += bytes(round(v / a * 255) for v in (r, g, b))
                row.append(round(a / (n * n) * 255))
            else:
                row += b"\0\0\0\0"
        rows.append(bytes(row))
    return rows


def png(rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def icns(entries):
    body = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in entries)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    images = {size: png(render(size), size) for size in (16, 24, 32, 48, 64, 128, 256)}

    def write(name, data):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    group = (16, 24, 32, 48, 64, 256)  # the executable's icon group, in this order
    for size in group:
        write(f"icon-{size}.png", images[size])
    write("32x32.png", images[32])
    write("128x128.png", images[128])
    write("128x128@2x.png", images[256])
    write("icon.icns", icns([(b"icp4", images[16]), (b"icp5", images[32]), (b"icp6", images[64]),
                             (b"ic07", images[128]), (b"ic08", images[256])]))
    subprocess.run(["icotool", "-c", "-o", os.path.join(out, "icon.ico")] +
                   [f"--raw={os.path.join(out, f'icon-{size}.png')}" for size in group], check=True)


if __name__ == "__main__":
    main()
