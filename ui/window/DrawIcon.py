#!/usr/bin/env python3
"""Draws ui/pasdeps.png, the application's 32 x 32 icon: three unit boxes
joined by lines, the top one using the two below, which use each other. True
colour with transparency; standard library only, so the picture can be redrawn
anywhere: python3 ui/DrawIcon.py ui/pasdeps.png"""
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4  # per axis, for smooth edges


def inside_round_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def near_segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    px, py = ax + t * dx, ay + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2


BOXES = [  # left, top, right, bottom, colour
    (9.5, 1.5, 22.5, 10.5, (52, 101, 164)),
    (1.5, 20.5, 13.5, 29.5, (78, 154, 6)),
    (18.5, 20.5, 30.5, 29.5, (204, 0, 0)),
]
LINES = [(13.0, 10.5, 7.5, 20.5), (19.0, 10.5, 24.5, 20.5), (13.5, 25.0, 18.5, 25.0)]
LINE_COLOUR = (46, 52, 54)


def colour_at(x, y):
    for left, top, right, bottom, colour in BOXES:
        if inside_round_rect(x, y, left, top, right, bottom, 2.5):
            border = not inside_round_rect(x, y, left + 1.2, top + 1.2, right - 1.2, bottom - 1.2, 1.5)
            if border:
                return tuple(int(c * 0.6) for c in colour) + (255,)
            return tuple(int(c + (255 - c) * 0.35) for c in colour) + (255,)
    for ax, ay, bx, by in LINES:
        if near_segment(x, y, ax, ay, bx, by, 1.6):
            return LINE_COLOUR + (255,)
    return (0, 0, 0, 0)


def pixel(px, py):
    total = [0, 0, 0, 0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            r, g, b, a = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
            total[0] += r * a
            total[1] += g * a
            total[2] += b * a
            total[3] += a
    n = SAMPLES * SAMPLES
    if total[3] == 0:
        return bytes(4)
    return bytes([total[0] // total[3], total[1] // total[3], total[2] // total[3], total[3] // n])


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    rows = [b"".join(pixel(x, y) for x in range(SIZE)) for y in range(SIZE)]
    with open(sys.argv[1] if len(sys.argv) > 1 else "pasdeps.png", "wb") as out:
        out.write(png(SIZE, SIZE, rows))


if __name__ == "__main__":
    main()
