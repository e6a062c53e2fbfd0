#!/usr/bin/env python3
"""Draws the application icon (three linked nodes on a rounded square) as
PNG files of 32, 128 and 256 pixels into packaging/icons/. Standard library
only; each pixel is supersampled 4 x 4."""
import math
import struct
import zlib
from pathlib import Path

BACKGROUND = (30, 58, 95)
LINK = (150, 190, 230)
NODES = [((0.30, 0.34), (245, 196, 80)), ((0.72, 0.30), (120, 210, 170)), ((0.50, 0.72), (235, 120, 110))]
NODE_RADIUS = 0.11
LINK_WIDTH = 0.035
CORNER = 0.20


def inside_rounded_square(x, y):
    cx = min(max(x, CORNER), 1 - CORNER)
    cy = min(max(y, CORNER), 1 - CORNER)
    return (x - cx) ** 2 + (y - cy) ** 2 <= CORNER ** 2


def distance_to_segment(px, py, a, b):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def colour_at(x, y):
    if not inside_rounded_square(x, y):
        return None
    for (cx, cy), colour in NODES:
        if math.hypot(x - cx, y - cy) <= NODE_RADIUS:
            return colour
    for i, (a, _) in enumerate(NODES):
        b = NODES[(i + 1) % len(NODES)][0]
        if distance_to_segment(x, y, a, b) <= LINK_WIDTH / 2:
            return LINK
    return BACKGROUND


def pixel(size, column, row, samples=4):
    totals = [0, 0, 0, 0]
    for sy in range(samples):
        for sx in range(samples):
            colour = colour_at((column + (sx + 0.5) / samples) / size, (row + (sy + 0.5) / samples) / size)
            if colour:
                for channel in range(3):
                    totals[channel] += colour[channel]
                totals[3] += 255
    covered = totals[3] // 255
    if not covered:
        return (0, 0, 0, 0)
    return tuple(totals[c] // covered for c in range(3)) + (totals[3] // (samples * samples),)


def png(size):
    rows = b"".join(b"\0" + bytes(v for column in range(size) for v in pixel(size, column, row)) for row in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    out = Path(__file__).resolve().parent / "icons"
    out.mkdir(exist_ok=True)
    for size in (32, 128, 256):
        (out / f"{size}x{size}.png").write_bytes(png(size))
