#!/usr/bin/env python3
"""Draws the part pictures of the program's media player controls as RLE8 BMP files in the start
palette: 300 background (34 x 25), 301 progress bar (29 x 3), 302 play, 303 pause, 304 rewind and
306 rewind at start (16 x 14 each), 305 the spare part (18 x 18), and the wide layout's background
513 (74 x 21) and progress bar 514 (27 x 3). Run it from anywhere; it writes into
resources/bitmaps/ next to this tools folder."""

import os

import draw_bitmaps

FACE = (200, 200, 200)
LIGHT = (255, 255, 255)
SHADOW = (110, 110, 110)
DARK = (40, 40, 40)
TROUGH = (70, 70, 90)
BAR = (60, 150, 60)
MARK = (30, 30, 120)


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def bevel(rows, left, top, right, bottom):
    for x in range(left, right):
        rows[top][x] = LIGHT
        rows[bottom - 1][x] = SHADOW
    for y in range(top, bottom):
        rows[y][left] = LIGHT
        rows[y][right - 1] = SHADOW


def button(mark):
    rows = canvas(16, 14, FACE)
    bevel(rows, 0, 0, 16, 14)
    for y in range(3, 11):
        for x in range(4, 12):
            if mark(x - 4, y - 3):
                rows[y][x] = MARK
    return rows


def play_mark(x, y):
    return x <= min(y, 7 - y) * 2


def pause_mark(x, y):
    return x in (1, 2, 5, 6)


def rewind_mark(x, y):
    return x == 0 or (x >= 2 and x - 2 >= abs(y - 3.5) * 1.5 - 1)


def idle_rewind_mark(x, y):
    return x == 0


def background(width, height, trough):
    rows = canvas(width, height, FACE)
    bevel(rows, 0, 0, width, height)
    left, top, right, bottom = trough
    for y in range(top, bottom):
        for x in range(left, right):
            rows[y][x] = TROUGH
    return rows


def main():
    palette = draw_bitmaps.read_palette()
    pictures = {
        300: background(34, 25, (3, 20, 31, 23)),
        301: canvas(29, 3, BAR),
        302: button(play_mark),
        303: button(pause_mark),
        304: button(rewind_mark),
        305: background(18, 18, (4, 4, 14, 14)),
        306: button(idle_rewind_mark),
        513: background(74, 21, (21, 7, 51, 12)),
        514: canvas(27, 3, BAR),
    }
    out = os.path.join(draw_bitmaps.RESOURCES, 'bitmaps')
    os.makedirs(out, exist_ok=True)
    for number, rows in pictures.items():
        indices = [[draw_bitmaps.nearest(palette, colour) for colour in row] for row in rows]
        with open(os.path.join(out, 'control%d.bmp' % number), 'wb') as f:
            f.write(draw_bitmaps.rle8_bmp(palette, indices))


if __name__ == '__main__':
    main()
