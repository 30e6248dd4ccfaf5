#!/usr/bin/env python3
"""Draws the pictures of the compact player control as 8-bit BMP files.

The background (47 x 23) holds two bevelled wells; the buttons (21 x 21) are play, pause, stop and
the idle stop, each a raised grey face with its sign. Only the static colours of the start palette
are used, so the pictures look the same on any screen palette. Run it from anywhere; it reads
resources/torvo.pal and writes control523.bmp to control527.bmp (RLE8) into resources/bitmaps/."""

import os

from draw_bitmaps import read_palette, rle8_bmp

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, '..', '..', 'resources')

BLACK, GREY, DARK, WHITE, GREEN, RED = 0, 7, 248, 255, 250, 249
DARK_GREEN = 2


def canvas(width, height, ink):
    return [[ink] * width for _ in range(height)]


def bevel(pixels, left, top, right, bottom, raised):
    """Lines the rectangle (right and bottom inclusive) with a light and a dark edge."""
    light, shade = (WHITE, DARK) if raised else (DARK, WHITE)
    for x in range(left, right + 1):
        pixels[top][x] = light
        pixels[bottom][x] = shade
    for y in range(top, bottom + 1):
        pixels[y][left] = light
        pixels[y][right] = shade


def button(sign):
    pixels = canvas(21, 21, GREY)
    bevel(pixels, 0, 0, 20, 20, True)
    for y in range(21):
        for x in range(21):
            ink = sign(x, y)
            if ink is not None:
                pixels[y][x] = ink
    return pixels


def play(x, y):
    # A triangle pointing right, from column 7 to 14, rows 5 to 15.
    if 7 <= x <= 14 and 5 <= y <= 15 and abs(y - 10) <= (14 - x) * 5 // 7:
        return GREEN
    return None


def pause(x, y):
    if 5 <= y <= 15 and (6 <= x <= 8 or 12 <= x <= 14):
        return BLACK
    return None


def stop_sign(ink):
    return lambda x, y: ink if 6 <= x <= 14 and 6 <= y <= 14 else None


def background():
    pixels = canvas(47, 23, GREY)
    bevel(pixels, 0, 0, 46, 22, True)
    # The wells the stop button (at 1, 1) and the play button (at 25, 1) sit in.
    bevel(pixels, 1, 1, 21, 21, False)
    bevel(pixels, 25, 1, 45, 21, False)
    return pixels


def main():
    palette = read_palette()
    out = os.path.join(RESOURCES, 'bitmaps')
    os.makedirs(out, exist_ok=True)
    pictures = {
        523: background(),
        524: button(play),
        525: button(pause),
        526: button(stop_sign(RED)),
        527: button(stop_sign(DARK)),
    }
    # Compressed, as the program expects its pictures to be.
    for number, pixels in pictures.items():
        with open(os.path.join(out, 'control%d.bmp' % number), 'wb') as f:
            f.write(rle8_bmp(palette, pixels))


if __name__ == '__main__':
    main()
