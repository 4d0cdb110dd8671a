#!/usr/bin/env python3
"""Compares icon pixels that Wine reported with a PNG of the icon group.

    icon_matches.py <icon.png> <pixels.txt>

pixels.txt is either the probe's "WxH" line followed by RGBA bytes in hex, or xprop's
"_NET_WM_ICON = W, H, ARGB, ..." (the first image of the property is compared).
"""
import struct
import sys
import zlib


def png_rgba(path):
    data = open(path, "rb").read()
    width, height = struct.unpack_from(">II", data, 16)
    idat, offset = b"", 8
    while offset < len(data):
        length, kind = struct.unpack_from(">I4s", data, offset)
        if kind == b"IDAT":
            idat += data[offset + 8:offset + 8 + length]
        offset += length + 12
    raw = zlib.decompress(idat)  # our PNGs use filter 0 on every row
    stride = width * 4 + 1
    return width, height, b"".join(raw[row * stride + 1:(row + 1) * stride] for row in range(height))


def reported_rgba(path):
    text = open(path).read().strip()
    if text.startswith("_NET_WM_ICON"):
        values = [int(v) for v in text.split("=", 1)[1].split(",")]
        width, height = values[0], values[1]
        pixels = bytearray()
        for argb in values[2:2 + width * height]:
            pixels += bytes(((argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24))
        return width, height, bytes(pixels)
    size, hex_pixels = text.split()
    width, height = (int(v) for v in size.split("x"))
    return width, height, bytes.fromhex(hex_pixels)


def main():
    expected = png_rgba(sys.argv[1])
    actual = reported_rgba(sys.argv[2])
    if expected[:2] != actual[:2] or len(expected[2]) != len(actual[2]):
        sys.exit(f"  size {actual[0]}x{actual[1]}, expected {expected[0]}x{expected[1]}")
    worst = max(abs(a - b) for a, b in zip(expected[2], actual[2]))
    print(f"  {actual[0]}x{actual[1]}, largest channel difference {worst}")
    sys.exit(0 if worst <= 2 else 1)


if __name__ == "__main__":
    main()
