#!/usr/bin/env python3
"""Draws the program's own pointer shapes and writes them as 32 x 32 monochrome cursor files.

Each shape is a filled region: its edge pixels are black, its inside white, the rest transparent.
Run it from anywhere; it writes into resources/cursors/ next to this tools folder."""

import math
import os
import struct

SIZE = 32


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(l, t, r, b):
    return lambda x, y: l <= x <= r and t <= y <= b


def rotate(shape, quarter_turns_eighths):
    # Turns a shape drawn pointing up about the centre, by multiples of 45 degrees clockwise.
    angle = -quarter_turns_eighths * math.pi / 4
    c, s = math.cos(angle), math.sin(angle)
    def turned(x, y):
        dx, dy = x - 15.5, y - 15.5
        return shape(15.5 + dx * c - dy * s, 15.5 + dx * s + dy * c)
    return turned


def tip(eighths, distance):
    angle = eighths * math.pi / 4
    return (int(round(15.5 + distance * math.sin(angle))), int(round(15.5 - distance * math.cos(angle))))


BLOCK_ARROW_UP = polygon([(16, 1), (29, 15), (21, 15), (21, 30), (11, 30), (11, 15), (3, 15)])
THIN_ARROW_UP = polygon([(16, 2), (26, 13), (19, 13), (19, 29), (13, 29), (13, 13), (6, 13)])

LENS = minus(disc(12, 12, 10), disc(12, 12, 6.5))
HANDLE = polygon([(18, 20), (21, 17), (30, 26), (27, 29)])
PLUS = union(rect(8, 11, 16, 13), rect(11, 8, 13, 16))
BAR = rect(8, 11, 16, 13)

HAND = union(rect(10, 0, 14, 14), rect(6, 12, 24, 26), rect(15, 8, 18, 14), rect(19, 9, 22, 14),
             polygon([(6, 14), (6, 20), (1, 14), (3, 12)]), rect(9, 26, 22, 30))
OPEN_HAND = union(rect(7, 14, 24, 28), rect(8, 3, 11, 15), rect(12, 1, 15, 15), rect(16, 2, 19, 15),
                  rect(20, 5, 23, 15), polygon([(7, 16), (7, 23), (1, 13), (3, 11)]))
CLOSED_HAND = union(rect(7, 10, 24, 26), rect(8, 7, 23, 10), polygon([(7, 14), (7, 20), (3, 14), (4, 12)]))
EYE = polygon([(1, 16), (8, 8), (16, 6), (24, 8), (30, 16), (24, 24), (16, 26), (8, 24)])
PUPIL = disc(16, 16, 4)
RING = minus(disc(16, 16, 13), disc(16, 16, 9))
CROSS = union(rect(15, 0, 16, 31), rect(0, 15, 31, 16))
PICK = union(rect(15, 0, 16, 11), rect(15, 20, 16, 31), rect(0, 15, 11, 16), rect(20, 15, 31, 16),
             minus(rect(11, 11, 20, 20), rect(13, 13, 18, 18)))

# id: (shape, hot spot, solid black pixels drawn over the shape or None)
CURSORS = {
    107: (HAND, (12, 0), None),
    145: (BLOCK_ARROW_UP, (16, 1), None),
    146: (rotate(BLOCK_ARROW_UP, 4), (15, 30), None),
    147: (rotate(BLOCK_ARROW_UP, 6), (1, 15), None),
    148: (rotate(BLOCK_ARROW_UP, 2), (30, 16), None),
    149: (CLOSED_HAND, (15, 16), None),
    150: (union(RING, CROSS), (16, 16), None),
    1006: (THIN_ARROW_UP, tip(0, 14), None),
    1007: (rotate(THIN_ARROW_UP, 4), tip(4, 14), None),
    1008: (rotate(THIN_ARROW_UP, 6), tip(6, 14), None),
    1009: (rotate(THIN_ARROW_UP, 2), tip(2, 14), None),
    1010: (rotate(THIN_ARROW_UP, 5), tip(5, 13), None),
    1011: (rotate(THIN_ARROW_UP, 3), tip(3, 13), None),
    1012: (rotate(THIN_ARROW_UP, 7), tip(7, 13), None),
    1013: (rotate(THIN_ARROW_UP, 1), tip(1, 13), None),
    1014: (union(LENS, HANDLE, disc(12, 12, 6.5)), (12, 12), BAR),
    1015: (union(LENS, HANDLE, disc(12, 12, 6.5)), (12, 12), PLUS),
    1016: (EYE, (16, 16), PUPIL),
    1017: (OPEN_HAND, (15, 14), None),
    1018: (PICK, (16, 16), None),
}


def encode(shape, hotspot, ink):
    filled = [[shape(x + 0.5, y + 0.5) for x in range(SIZE)] for y in range(SIZE)]

    def at(x, y):
        return 0 <= x < SIZE and 0 <= y < SIZE and filled[y][x]

    xor_rows, and_rows = [], []
    for y in range(SIZE):
        xor_bits = and_bits = 0
        for x in range(SIZE):
            bit = 1 << (31 - x)
            if not filled[y][x]:
                and_bits |= bit
                continue
            edge = not all(at(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            black = edge or (ink is not None and ink(x + 0.5, y + 0.5))
            if not black:
                xor_bits |= bit
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    # Rows are stored bottom-up; the header's height counts both the image and the mask.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    colours = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + colours + b"".join(reversed(xor_rows)) + b"".join(reversed(and_rows))
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "cursors")
    os.makedirs(out, exist_ok=True)
    for ident, (shape, hotspot, ink) in CURSORS.items():
        hx = min(max(hotspot[0], 0), SIZE - 1)
        hy = min(max(hotspot[1], 0), SIZE - 1)
        with open(os.path.join(out, f"cursor{ident}.cur"), "wb") as f:
            f.write(encode(shape, (hx, hy), ink))


if __name__ == "__main__":
    main()
