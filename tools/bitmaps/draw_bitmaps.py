#!/usr/bin/env python3
"""Draws the program's own splash and start pictures as RLE8 BMP files in the start palette.

The splash is a daytime valley with a sun and a long-necked silhouette; the start picture is the
same valley by night with a moon and stars. Only palette entries 10 to 245 are used, so the
pictures look the same whatever the display's static colours are. Run it from anywhere; it reads
resources/torvo.pal and writes into resources/bitmaps/ next to this tools folder."""

import math
import os
import random
import struct

WIDTH, HEIGHT = 400, 240
HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, '..', '..', 'resources')


def read_palette():
    with open(os.path.join(RESOURCES, 'torvo.pal'), 'rb') as f:
        data = f.read()
    version, count = struct.unpack_from('<HH', data, 0)
    assert version == 0x300 and count == 256, 'torvo.pal is not a 256-entry LOGPALETTE image'
    return [tuple(data[4 + 4 * i:4 + 4 * i + 3]) for i in range(256)]


def nearest(palette, colour):
    best, best_distance = 10, None
    for index in range(10, 246):
        r, g, b = palette[index]
        distance = (r - colour[0]) ** 2 + (g - colour[1]) ** 2 + (b - colour[2]) ** 2
        if best_distance is None or distance < best_distance:
            best, best_distance = index, distance
    return best


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def hill(x, base, height, period, phase):
    return base - height * (0.5 + 0.5 * math.sin(x / period + phase))


def in_silhouette(x, y):
    # A long-necked plant eater standing on the near hill: body, neck, head, tail and legs.
    body = ((x - 250) / 38) ** 2 + ((y - 168) / 16) ** 2 <= 1
    neck = 262 <= x <= 300 and abs(y - (160 - (x - 262) * 1.4)) <= 5
    head = ((x - 304) / 9) ** 2 + ((y - 105) / 5) ** 2 <= 1
    tail = 190 <= x <= 222 and abs(y - (170 + (222 - x) * 0.35)) <= 4 - (222 - x) / 12
    legs = any(abs(x - lx) <= 3 and 170 <= y <= 196 for lx in (228, 240, 262, 272))
    return body or neck or head or tail or legs


def draw(palette, sky_top, sky_bottom, far_hill, near_hill, body_colour, disc, disc_colour, stars):
    pixels = []
    rng = random.Random(7)
    star_points = {(rng.randrange(WIDTH), rng.randrange(120)) for _ in range(60)} if stars else set()
    for y in range(HEIGHT):
        row = []
        for x in range(WIDTH):
            colour = mix(sky_top, sky_bottom, y / HEIGHT)
            if (x, y) in star_points:
                colour = (255, 255, 255)
            if (x - disc[0]) ** 2 + (y - disc[1]) ** 2 <= disc[2] ** 2:
                colour = disc_colour
            if y >= hill(x, 170, 40, 55, 0.6):
                colour = far_hill
            if in_silhouette(x, y):
                colour = body_colour
            if y >= hill(x, 215, 25, 80, 2.0):
                colour = near_hill
            row.append(nearest(palette, colour))
        pixels.append(row)
    return pixels


def bmp(palette, rows, compression, image):
    """A BMP file: the file header, the 40-byte header, the 256 colours and the image bytes."""
    width, height = len(rows[0]), len(rows)
    colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack('<2sIHHI', b'BM', offset + len(image), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 8, compression, len(image), 2835, 2835, 256, 0)
    return header + info + colours + image


def plain_bmp(palette, rows):
    width = len(rows[0])
    stride = (width + 3) & ~3
    image = b''.join(bytes(row) + bytes(stride - width) for row in reversed(rows))
    return bmp(palette, rows, 0, image)


def rle8_bmp(palette, rows):
    """BI_RLE8: bottom row first; runs of two or more as (count, index), other stretches of three
    or more as an absolute run padded to a word, each row ended by (0, 0), the picture by (0, 1)."""
    image = bytearray()
    for row in reversed(rows):
        x = 0
        while x < len(row):
            run = 1
            while x + run < len(row) and run < 255 and row[x + run] == row[x]:
                run += 1
            if run >= 2:
                image += bytes((run, row[x]))
                x += run
                continue
            end = x + 1
            while end < len(row) and end - x < 255 and (end + 1 >= len(row) or row[end] != row[end + 1]):
                end += 1
            literal = row[x:end]
            if len(literal) >= 3:
                image += bytes((0, len(literal))) + bytes(literal) + (b'\0' if len(literal) % 2 else b'')
            else:
                for value in literal:
                    image += bytes((1, value))
            x = end
        image += b'\0\0'
    image += b'\0\1'
    return bmp(palette, rows, 1, bytes(image))


def main():
    palette = read_palette()
    out = os.path.join(RESOURCES, 'bitmaps')
    os.makedirs(out, exist_ok=True)
    day = draw(palette, (40, 110, 200), (190, 225, 250), (90, 140, 70), (50, 100, 40), (60, 60, 60),
               (330, 50, 22), (255, 220, 60), False)
    night = draw(palette, (0, 0, 40), (40, 40, 110), (40, 60, 50), (20, 40, 30), (10, 10, 10),
                 (80, 45, 16), (230, 230, 200), True)
    # Compressed, as the program expects its pictures to be: an uncompressed one is reported.
    for name, rows in (('splash1908.bmp', day), ('start1909.bmp', night)):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(rle8_bmp(palette, rows))
    # The site icons of the globe, 9 x 9: a find site of the period shown (true) and one of
    # another period (false), a round dot ringed in cream, so that it shows on the globe's sea and
    # land alike, on the transparent colour (index 0).
    ring = nearest(palette, (250, 240, 210))
    for name, colour in (('siteicon521.bmp', (230, 40, 30)), ('siteicon522.bmp', (120, 110, 90))):
        dot = nearest(palette, colour)
        def pixel(x, y):
            distance = (x - 4) ** 2 + (y - 4) ** 2
            return dot if distance <= 9 else ring if distance <= 20 else 0
        rows = [[pixel(x, y) for x in range(9)] for y in range(9)]
        with open(os.path.join(out, name), 'wb') as f:
            f.write(plain_bmp(palette, rows))
    # The palettes ChangePalette installs, as the colour tables of 1 x 1 bitmaps: the start
    # palette's own (0) and warm, cool and grey versions of it (1 to 3). The static colours stay.
    def tinted(change):
        return [colour if index < 10 or index > 245 else change(colour) for index, colour in enumerate(palette)]

    def grey(colour):
        level = (30 * colour[0] + 59 * colour[1] + 11 * colour[2]) // 100
        return (level, level, level)

    for name, colours in (('palette1907.bmp', palette),
                          ('palette103.bmp', tinted(lambda c: (min(255, c[0] + 40), c[1], max(0, c[2] - 40)))),
                          ('palette104.bmp', tinted(lambda c: (max(0, c[0] - 40), c[1], min(255, c[2] + 40)))),
                          ('palette105.bmp', tinted(grey))):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(plain_bmp(colours, [[10]]))


if __name__ == '__main__':
    main()
