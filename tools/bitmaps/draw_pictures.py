#!/usr/bin/env python3
"""Draws the sample title's own pictures in the title palette: a fern as a plain 8-bit BMP, a
dragonfly as an RLE8 BMP and an oak leaf as a GIF whose pixels are title palette indices (its
colour table is the title palette, so other viewers show the same colours); the buttons' pictures
(an acorn raised and pressed, a sun and a moon, an arrow raised and pressed) and the ten digits
the counter shows, as plain BMPs; a strip of four butterfly frames side by side for the animating
bitmaps, the three frames of a bud opening for the micon, and a valley larger than the screen as an
RLE8 BMP with its map a tenth of the size for the scrolling panel and its locator,
and the navigator's map, see-through but for its frame and its places; a frame of leaves round a
clear middle; a panorama that joins round and the arrows that point back and on; the ledger's
field with and without the focus. Only palette entries 10 to 245 are used. Run it from anywhere; it reads resources/torvo.pal and writes into
samples/nature/pictures/ next to this tools folder."""

import functools
import math
import os
import struct

from draw_bitmaps import mix, plain_bmp, read_palette, rle8_bmp
from draw_bitmaps import nearest as nearest_entry

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, '..', '..', 'samples', 'nature', 'pictures')


@functools.lru_cache(maxsize=None)
def nearest_cached(palette, colour):
    return nearest_entry(list(palette), colour)


def nearest(palette, colour):
    return nearest_cached(tuple(palette), colour)


def fern(palette, width=96, height=72):
    """A frond arching from the lower left, its leaflets shortening towards the tip."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = mix((235, 240, 215), (205, 220, 180), y / height)
            t = x / width
            stem_y = height - 10 - 50 * math.sin(t * math.pi * 0.55)
            if abs(y - stem_y) <= 1.2 and 6 <= x <= width - 8:
                colour = (70, 90, 40)
            for k in range(11):
                lx = 10 + k * 7
                if lx >= width - 8:
                    break
                base_y = height - 10 - 50 * math.sin(lx / width * math.pi * 0.55)
                length = 16 * (1 - k / 13)
                for side in (-1, 1):
                    dx, dy = x - lx, y - base_y
                    along = dx * 0.5 + side * dy * 0.87
                    across = -dx * 0.87 * side + dy * 0.5
                    if 0 <= along * side * side <= length and abs(across) <= 2.2 * (1 - along / (length + 1)):
                        colour = (60 + 6 * k, 130 + 4 * k, 50)
            row.append(nearest(palette, colour))
        rows.append(row)
    return rows


def dragonfly(palette, width=128, height=80):
    """A dragonfly over a plain sky band: wide runs of one colour suit RLE8."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = (150, 200, 235) if y < 56 else (70, 120, 160)
            body = abs(y - 40) <= 2 and 20 <= x <= 100
            head = (x - 104) ** 2 + (y - 40) ** 2 <= 30
            wings = any(((x - cx) / 22) ** 2 + ((y - cy) / 7) ** 2 <= 1 for cx, cy in ((60, 30), (60, 50), (80, 31), (80, 49)))
            if wings:
                colour = (215, 235, 245)
            if body or head:
                colour = (30, 90, 110) if x % 8 < 4 else (40, 130, 120)
            row.append(nearest(palette, colour))
        rows.append(row)
    return rows


def leaf(palette, width=80, height=96):
    """An oak leaf with lobed edges and a midrib."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            colour = (245, 235, 210)
            t = (y - 8) / (height - 20)
            if 0 <= t <= 1:
                half = 28 * math.sin(t * math.pi) * (0.75 + 0.25 * math.cos(t * math.pi * 9))
                if abs(x - width / 2) <= half:
                    colour = mix((160, 120, 40), (110, 140, 40), t)
                if abs(x - width / 2) <= 1 and colour != (245, 235, 210):
                    colour = (90, 70, 30)
            if y > height - 14 and abs(x - width / 2) <= 1:
                colour = (90, 70, 30)
            row.append(nearest(palette, colour))
        rows.append(row)
    return rows


# The title's transparent colour: sprite frames leave it out when they are drawn.
TRANSPARENT = 255


def glade(palette, width=560, height=300):
    """A clearing: a pale sky fading into a meadow, the sprites' backdrop."""
    rows = []
    horizon = height * 0.55
    for y in range(height):
        if y < horizon:
            colour = mix((200, 225, 245), (235, 240, 220), y / horizon)
        else:
            colour = mix((150, 190, 90), (90, 140, 60), (y - horizon) / (height - horizon))
        index = nearest(palette, colour)
        rows.append([index] * width)
    return rows


def panorama(palette, width=1280, height=400):
    """A hilly skyline that goes all the way round: its right edge joins its left, so a view
    scrolled across the seam sees one landscape. A red post stands at its start and a blue one
    just before its end, so the seam shows where it is."""
    sky_top, sky_low = (150, 190, 235), (225, 235, 245)
    rows = [[0] * width for _ in range(height)]
    for x in range(width):
        turn = 2 * math.pi * x / width
        ridge = height * (0.45 + 0.08 * math.sin(3 * turn) + 0.05 * math.sin(7 * turn + 1.0))
        for y in range(height):
            if y < ridge:
                colour = mix(sky_top, sky_low, y / ridge)
            else:
                colour = mix((110, 160, 80), (60, 100, 50), (y - ridge) / (height - ridge))
            rows[y][x] = nearest(palette, colour)
    for left, colour in ((8, (200, 40, 30)), (width - 24, (40, 60, 200))):
        index = nearest(palette, colour)
        for y in range(height // 3, height - 20):
            for x in range(left, left + 16):
                rows[y][x] = index
    return rows


def bird(palette, frame, width=24, height=16):
    """A small bird in one of four wing positions, on the transparent colour."""
    body = nearest(palette, (120, 70, 40))
    wing = nearest(palette, (60, 40, 30))
    beak = nearest(palette, (230, 170, 40))
    lift = (0, -4, 0, 4)[frame % 4]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx, dy = (x - 12) / 7.0, (y - 10) / 3.5
            pixel = TRANSPARENT
            if dx * dx + dy * dy <= 1.0:
                pixel = body
            if 19 <= x <= 22 and 9 <= y <= 10:
                pixel = beak
            wing_y = 9 + lift * (1 - abs(x - 11) / 8.0)
            if 5 <= x <= 17 and abs(y - wing_y) <= 1.0:
                pixel = wing
            row.append(pixel)
        rows.append(row)
    return rows


def beetle(palette, frame, width=18, height=14):
    """A round beetle whose legs step in two positions, on the transparent colour."""
    shell = nearest(palette, (40, 110, 60))
    spot = nearest(palette, (200, 40, 30))
    leg = nearest(palette, (30, 30, 30))
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx, dy = (x - 9) / 6.5, (y - 7) / 5.0
            pixel = TRANSPARENT
            if (x + y + frame) % 4 == 0 and (x in (1, 2, 15, 16)) and 3 <= y <= 11:
                pixel = leg
            if dx * dx + dy * dy <= 1.0:
                pixel = spot if (x - 9) ** 2 + (y - 6) ** 2 <= 3 else shell
            row.append(pixel)
        rows.append(row)
    return rows


def lzw(pixels, minimum=8):
    """GIF LZW codes, packed least significant bit first."""
    clear, end = 1 << minimum, (1 << minimum) + 1
    out, bits, count = bytearray(), 0, 0
    size, decoder_free, first = minimum + 1, clear + 2, True

    def emit(code):
        nonlocal bits, count, size, decoder_free, first
        bits |= code << count
        count += size
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
        if code == clear:
            size, decoder_free, first = minimum + 1, clear + 2, True
        elif first:
            first = False
        elif decoder_free < 4096:
            decoder_free += 1
            if decoder_free >= (1 << size) and size < 12:
                size += 1

    table, next_code = {}, clear + 2
    emit(clear)
    string = None
    for pixel in pixels:
        if string is None:
            string = pixel
            continue
        if (string, pixel) in table:
            string = table[(string, pixel)]
            continue
        emit(string)
        if next_code < 4096:
            table[(string, pixel)] = next_code
            next_code += 1
        else:
            emit(clear)
            table, next_code = {}, clear + 2
        string = pixel
    emit(string)
    emit(end)
    if count:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(palette, rows):
    width, height = len(rows[0]), len(rows)
    data = lzw([p for row in rows for p in row])
    blocks = b''.join(bytes((len(data[i:i + 255]),)) + data[i:i + 255] for i in range(0, len(data), 255)) + b'\0'
    colours = b''.join(bytes(c) for c in palette)
    return (b'GIF89a' + struct.pack('<HHBBB', width, height, 0xF7, 0, 0) + colours
            + b',' + struct.pack('<HHHHB', 0, 0, width, height, 0) + b'\x08' + blocks + b';')


def button_face(palette, symbol, pressed, width=48, height=32):
    """A rounded button with a symbol drawn by symbol(x, y) -> colour or None; pressed buttons are
    darker and their symbol sits one pixel lower and to the right."""
    rows = []
    shift = 1 if pressed else 0
    for y in range(height):
        row = []
        for x in range(width):
            edge = min(x, y, width - 1 - x, height - 1 - y)
            base = (120, 90, 50) if pressed else (200, 170, 110)
            if edge < 2:
                colour = (60, 40, 20) if pressed else (240, 220, 170)
            else:
                colour = mix(base, (90, 70, 40), y / height * 0.4)
            drawn = symbol(x - shift, y - shift) if edge >= 2 else None
            row.append(nearest(palette, drawn if drawn is not None else colour))
        rows.append(row)
    return rows


def acorn(x, y):
    cx, cy = 24, 17
    if (x - cx) ** 2 / 64 + (y - cy - 2) ** 2 / 49 <= 1:
        return (150, 100, 40)
    if (x - cx) ** 2 / 100 + (y - cy + 5) ** 2 / 16 <= 1:
        return (90, 60, 30)
    return None


def sun(x, y):
    d = math.hypot(x - 24, y - 16)
    if d <= 7:
        return (250, 210, 40)
    if d <= 11 and int(math.degrees(math.atan2(y - 16, x - 24)) + 360) % 45 < 12:
        return (240, 160, 30)
    return None


def moon(x, y):
    if math.hypot(x - 24, y - 16) <= 9 and math.hypot(x - 28, y - 13) > 8:
        return (230, 230, 200)
    return None


def arrow(x, y):
    if 8 <= y <= 24 and abs(x - 24) <= (y - 8) * 0.8:
        return (40, 90, 40)
    return None


def arrow_back(x, y):
    if 14 <= x <= 34 and abs(y - 16) <= (x - 14) * 0.5:
        return (40, 90, 40)
    return None


def arrow_on(x, y):
    if 14 <= x <= 34 and abs(y - 16) <= (34 - x) * 0.5:
        return (40, 90, 40)
    return None


# Seven segments of a digit: top, upper left, upper right, middle, lower left, lower right, bottom.
SEGMENTS = ['1110111', '0010010', '1011101', '1011011', '0111010', '1101011', '1101111', '1010010', '1111111', '1111011']


def digit(palette, value, width=12, height=16):
    """A digit in seven segments, dark green on pale straw."""
    on = SEGMENTS[value]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            lit = ((on[0] == '1' and y <= 1 and 2 <= x <= 9)
                   or (on[1] == '1' and x <= 1 and 2 <= y <= 7)
                   or (on[2] == '1' and x >= 10 and 2 <= y <= 7)
                   or (on[3] == '1' and 7 <= y <= 8 and 2 <= x <= 9)
                   or (on[4] == '1' and x <= 1 and 8 <= y <= 13)
                   or (on[5] == '1' and x >= 10 and 8 <= y <= 13)
                   or (on[6] == '1' and y >= 14 and 2 <= x <= 9))
            row.append(nearest(palette, (30, 80, 30) if lit else (242, 230, 177)))
        rows.append(row)
    return rows


def butterfly_strip(palette, frames=4, width=40, height=32):
    """Four frames side by side of a butterfly beating its wings over a pale sky: spread, swept
    forward as they close, folded, and swept back as they open again, so that no two frames are
    alike."""
    sky = nearest(palette, (225, 235, 245))
    body = nearest(palette, (60, 40, 30))
    wing = nearest(palette, (230, 140, 40))
    rows = []
    for y in range(height):
        row = []
        for x in range(width * frames):
            frame, fx = divmod(x, width)
            pixel = sky
            span = (14, 10, 5, 10)[frame % 4]
            # How far a wing's middle rises (or falls) for each column it reaches out from the body.
            sweep = (0.0, -0.35, 0.0, 0.35)[frame % 4]
            dx, dy = abs(fx - width // 2), y - height // 2
            if 1 <= dx <= span and abs(dy - sweep * dx) <= 10 * (1 - dx / (span + 1)) + 1:
                pixel = wing
            if dx == 0 and abs(dy) <= 9:
                pixel = body
            row.append(pixel)
        rows.append(row)
    return rows


def bud(palette, frame, width=32, height=32):
    """A bud on its stem, opening a little more in each of three frames."""
    ground = nearest(palette, (240, 232, 200))
    stem = nearest(palette, (60, 120, 40))
    petal = nearest(palette, ((230, 120, 160), (220, 80, 140), (200, 40, 120))[frame])
    radius = (4, 7, 11)[frame]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            pixel = ground
            if 15 <= x <= 16 and y >= 14:
                pixel = stem
            dx, dy = x - 15.5, y - 12
            if dx * dx + dy * dy <= radius * radius:
                pixel = petal
            row.append(pixel)
        rows.append(row)
    return rows


def valley(palette, width, height, scale=1.0):
    """A valley larger than the screen, for the scrolling panel: a sky over a far ridge, meadows
    with a row of trees along their crest and a river winding down to the bottom edge. Drawn in
    content units, scale pixels each, so that the locator's map is the same valley made small."""
    sky_top, sky_bottom = (150, 190, 235), (215, 228, 240)
    ridge_colour, meadow_top, meadow_bottom = (110, 140, 165), (120, 170, 80), (60, 110, 45)
    river_colour, tree_colour, trunk_colour = (70, 120, 190), (35, 85, 40), (95, 70, 45)
    rows = []
    for y in range(height):
        v = (y + 0.5) / scale
        row = []
        for x in range(width):
            u = (x + 0.5) / scale
            ridge = 200 + 60 * math.sin(u / 90) + 25 * math.sin(u / 37 + 1)
            crest = 380 + 50 * math.sin(u / 140 + 2)
            nearest_tree = 40 + 80 * round((u - 40) / 80)
            tree_top = 380 + 50 * math.sin(nearest_tree / 140 + 2) - 22
            river = 480 + 200 * math.sin(v / 110)
            if (u - nearest_tree) ** 2 + (v - tree_top) ** 2 <= 18 ** 2:
                colour = tree_colour
            elif abs(u - nearest_tree) <= 3 and tree_top < v <= tree_top + 30:
                colour = trunk_colour
            elif v < ridge:
                # The sky in bands, which keeps the picture's runs long.
                colour = mix(sky_top, sky_bottom, min(1.0, (v // 24) * 24 / 400))
            elif v < crest:
                colour = ridge_colour
            elif v > crest + 40 and abs(u - river) <= 15 + (v - crest) / 20:
                colour = river_colour
            else:
                colour = mix(meadow_top, meadow_bottom, min(1.0, ((v - crest) // 24) * 24 / 340))
            row.append(nearest(palette, colour))
        rows.append(row)
    return rows


# The navigator's places on its map: left, top, width and height of each clearing.
MAP_PLACES = ((30, 40, 40, 30), (150, 40, 40, 30), (90, 120, 40, 30))


def navigator_map(palette, width=240, height=180):
    """A map over the page beneath: a parchment frame and three clearings for the places, the rest
    the transparent colour, through which the page shows and takes clicks."""
    frame = nearest(palette, (200, 170, 110))
    edge = nearest(palette, (120, 90, 50))
    clearing = nearest(palette, (170, 210, 120))
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            pixel = TRANSPARENT
            if x < 10 or y < 10 or x >= width - 10 or y >= height - 10:
                pixel = edge if x in (0, width - 1) or y in (0, height - 1) else frame
            for left, top, w, h in MAP_PLACES:
                if left <= x < left + w and top <= y < top + h:
                    pixel = clearing
            row.append(pixel)
        rows.append(row)
    return rows


def scene_pictures(palette):
    """The scenes' own pictures: the navigator's map."""
    return {'map.bmp': plain_bmp(palette, navigator_map(palette))}


def leaf_frame(palette, width=240, height=180, border=36):
    """A frame of leaves round a clear middle of the transparent colour, through which the page
    beneath shows and takes the clicks."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            inside = border <= x < width - border and border <= y < height - border
            if inside:
                row.append(TRANSPARENT)
                continue
            shade = 0.5 + 0.5 * math.sin(x * 0.35) * math.cos(y * 0.3)
            row.append(nearest(palette, mix((50, 110, 40), (120, 170, 60), shade)))
        rows.append(row)
    return rows


# The orchard's planting plan: square plots between narrow paths, a tree in each plot.
ORCHARD_PLOT = 30


def orchard_plan(palette, width, height, scale=1):
    """The orchard seen from above as the magnifier's scene: plots of grass, clover, bare earth and
    blossom between narrow paths, each with a tree of fruit or blossom in the middle, so that a
    part enlarged scale times is easily told from any other. Drawn in content units, scale pixels
    each, so that the enlarged plan is the plan with each pixel made a square of scale pixels."""
    path = nearest(palette, (120, 95, 60))
    plots = [nearest(palette, colour) for colour in ((120, 170, 80), (90, 140, 60), (165, 130, 85), (235, 205, 215), (175, 200, 110))]
    trees = [nearest(palette, colour) for colour in ((200, 40, 40), (245, 235, 240))]
    rows = []
    for y in range(height):
        v = y // scale
        across = v % ORCHARD_PLOT
        row = []
        for x in range(width):
            u = x // scale
            along = u % ORCHARD_PLOT
            column, line = u // ORCHARD_PLOT, v // ORCHARD_PLOT
            if along < 2 or across < 2:
                row.append(path)
            elif (along - 16) ** 2 + (across - 16) ** 2 <= 36:
                row.append(trees[(column + line) % 2])
            else:
                row.append(plots[(column + 2 * line) % len(plots)])
        rows.append(row)
    return rows


# The crown's plots: each its own palette entry, numbered across and down from entry 10.
CROWN_PLOT, CROWN_COLUMNS = 60, 16


def crown_plots(width=960, height=720):
    """The crown's scrolling content: square plots, the one in column c and row r painted in
    palette entry 10 + c + 16 r, so that a pixel of it says which plot it is."""
    return [[10 + x // CROWN_PLOT + CROWN_COLUMNS * (y // CROWN_PLOT) for x in range(width)] for y in range(height)]


def orchard_pictures(palette):
    """The orchard's scene, larger than its panel, the same scene twice as large for the
    magnifier's view, and the crown's numbered plots."""
    return {
        'orchard-plan.bmp': rle8_bmp(palette, orchard_plan(palette, 840, 450)),
        'orchard-plan-near.bmp': rle8_bmp(palette, orchard_plan(palette, 1680, 900, 2)),
        'crown-plots.bmp': rle8_bmp(palette, crown_plots()),
    }
def ledger_field(palette, focused, width=240, height=30):
    """A ruled parchment field for the ledger's edit box, ruled above and below in dark green while
    it has the keyboard focus and in brown while it has not. Its ends are paper: the edit box draws
    its text from its first column, where a frame would cover the first letter."""
    frame = (31, 58, 18) if focused else (120, 90, 50)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if min(y, height - 1 - y) < 2:
                colour = frame
            elif y == height - 6:
                colour = (200, 180, 140)
            else:
                colour = (242, 230, 177)
            row.append(nearest(palette, colour))
        rows.append(row)
    return rows


def ledger_pictures(palette):
    """The ledger page's edit box, with and without the focus."""
    return {
        'ledger-field.bmp': plain_bmp(palette, ledger_field(palette, True)),
        'ledger-field-idle.bmp': plain_bmp(palette, ledger_field(palette, False)),
    }


def journal_pictures(palette):
    """The journal's pictures: a long page of text, 400 x 1000, in lines of 14 rows, each line's
    margin a colour of its own so that every scroll position shows a different view; a strip of
    bands, 120 x 400, that the ticking scroll bitmap shows 160 rows of at a time; and a few words
    for the text box, 160 x 60; and the index, ten lines of 20 rows, 300 wide, for the scrolling
    hotspot list."""
    paper, ink = nearest(palette, (245, 238, 215)), nearest(palette, (40, 40, 60))
    text = []
    for y in range(1000):
        line, row = divmod(y, 14)
        margin = nearest(palette, mix((200, 60, 40), (40, 90, 200), (line * 37 % 72) / 72))
        cells = [margin] * 12 + [paper] * 388
        if 4 <= row <= 9:
            # Words of a length that changes from line to line, with gaps between them.
            x = 20
            for word in range(6):
                length = 20 + (line * 13 + word * 29) % 40
                for column in range(x, min(x + length, 390)):
                    cells[column] = ink
                x += length + 10
        text.append(cells)
    strip = []
    for y in range(400):
        colour = mix((240, 200, 60), (60, 140, 90), (y // 8 % 10) / 10) if y % 8 < 6 else (250, 250, 250)
        strip.append([nearest(palette, colour)] * 120)
    words = []
    for y in range(60):
        cells = [paper] * 160
        if 20 <= y <= 36:
            for left, length in ((10, 34), (52, 48), (108, 40)):
                for column in range(left, left + length):
                    cells[column] = ink
        words.append(cells)
    index = []
    for y in range(200):
        line, row = divmod(y, 20)
        cells = [paper] * 300
        if 7 <= row <= 12:
            for column in range(16, 16 + 40 + (line * 23) % 180):
                cells[column] = ink
        index.append(cells)
    return {'journal-text.bmp': plain_bmp(palette, text), 'journal-strip.bmp': plain_bmp(palette, strip),
            'journal-words.bmp': plain_bmp(palette, words), 'journal-index.bmp': plain_bmp(palette, index)}
def cliff_pictures(palette):
    """The cliff's pictures: arrows that point down for its repeating scroll buttons, and the
    eight parts of its scroll bar, 16 pixels wide: the up and down arrows, the thumb and a track
    tile 8 pixels high, each also in its pressed look. The arrows and the thumb are rounded, their
    corners the transparent colour."""
    def arrow_down(x, y):
        if 8 <= y <= 24 and abs(x - 24) <= (24 - y) * 0.8:
            return (40, 90, 40)
        return None

    def part(width, height, body, mark, pressed, rounded=True):
        rows = []
        for y in range(height):
            row = []
            for x in range(width):
                edge = min(x, y, width - 1 - x, height - 1 - y)
                corner = min(x, width - 1 - x) + min(y, height - 1 - y) < 2
                if rounded and corner:
                    row.append(TRANSPARENT)
                    continue
                colour = mix(body, (30, 30, 20), 0.4) if pressed else body
                if edge == 0:
                    colour = (50, 40, 30) if pressed else (235, 225, 190)
                elif mark(x, y):
                    colour = (250, 240, 200) if pressed else (40, 60, 30)
                row.append(nearest(palette, colour))
            rows.append(row)
        return rows

    def up_mark(x, y):
        return 4 <= y <= 11 and abs(x - 7.5) <= (y - 4) * 0.6

    def down_mark(x, y):
        return 4 <= y <= 11 and abs(x - 7.5) <= (11 - y) * 0.6

    def grip(x, y):
        return 4 <= x <= 11 and y in (8, 11, 14)

    def groove(x, y):
        return x == 7 or x == 8

    stone = (170, 150, 120)
    moss = (110, 150, 80)
    pictures = {
        'arrow-down.bmp': plain_bmp(palette, button_face(palette, arrow_down, False)),
        'arrow-down-pressed.bmp': plain_bmp(palette, button_face(palette, arrow_down, True)),
    }
    for pressed, suffix in ((False, ''), (True, '-pressed')):
        pictures['bar-up%s.bmp' % suffix] = plain_bmp(palette, part(16, 16, stone, up_mark, pressed))
        pictures['bar-down%s.bmp' % suffix] = plain_bmp(palette, part(16, 16, stone, down_mark, pressed))
        pictures['bar-thumb%s.bmp' % suffix] = plain_bmp(palette, part(16, 24, moss, grip, pressed))
        pictures['bar-track%s.bmp' % suffix] = plain_bmp(palette, part(16, 8, (90, 80, 60), groove, pressed, False))
    return pictures


def globe(palette, width=640, height=400, radius=180):
    """The globe of the find sites: a sea-blue disc with two pale land masses, on a night sky."""
    cx, cy = width / 2, height / 2
    sky, sea, land, rim = (20, 24, 48), (40, 90, 160), (180, 170, 120), (90, 140, 200)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx, dy = (x - cx) / radius, (y - cy) / radius
            d = dx * dx + dy * dy
            if d > 1:
                colour = sky
            elif d > 0.92:
                colour = rim
            elif (dx + 0.35) ** 2 + (dy + 0.2) ** 2 < 0.12 or (dx - 0.3) ** 2 * 0.6 + (dy - 0.25) ** 2 < 0.08:
                colour = land
            else:
                colour = sea
            row.append(nearest(palette, colour))
        rows.append(row)
    return rows


def globe_pictures(palette):
    """The globe page's picture."""
    return {'globe.bmp': rle8_bmp(palette, globe(palette))}


def blossom(palette, width=64, height=48):
    """A pink blossom with a yellow heart on a pale ground, painted over an area by an action."""
    ground = nearest(palette, (240, 235, 215))
    petal = nearest(palette, (230, 120, 170))
    heart = nearest(palette, (240, 210, 40))
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            dx, dy = x - width / 2, y - height / 2
            distance = math.hypot(dx, dy)
            angle = math.atan2(dy, dx)
            reach = 12 + 9 * abs(math.cos(2.5 * angle))
            row.append(heart if distance < 6 else petal if distance < reach else ground)
        rows.append(row)
    return rows


def pin(palette, size=16):
    """A red map pin, round, the rest the transparent colour."""
    red = nearest(palette, (200, 30, 30))
    rim = nearest(palette, (90, 10, 10))
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            distance = math.hypot(x - size / 2 + 0.5, y - size / 2 + 0.5)
            row.append(red if distance < size / 2 - 2 else rim if distance < size / 2 else TRANSPARENT)
        rows.append(row)
    return rows


def meadow_sky(palette, dusk, width=640, height=200):
    """A meadow under the sky, day or dusk: sky bands above a hill line, a marker post every 80
    columns so that a scroll shows."""
    sky = [(150, 190, 235), (120, 170, 225)] if not dusk else [(120, 60, 110), (230, 120, 60)]
    grass = nearest(palette, (90, 150, 60) if not dusk else (40, 70, 40))
    post = nearest(palette, (90, 60, 30))
    rows = []
    for y in range(height):
        top = nearest(palette, mix(sky[0], sky[1], y / height))
        row = []
        for x in range(width):
            hill = 140 + int(20 * math.sin(x / 60.0))
            pixel = grass if y >= hill else top
            if x % 80 < 4 and y >= hill - 30:
                pixel = post
            row.append(pixel)
        rows.append(row)
    return rows


def video_frame(palette, inside, width=168, height=128, border=2):
    """A cream frame round the dawn's video hotspot, which draws nothing of its own until it
    plays; inside, the page's own colour."""
    edge_colour, inside_colour = nearest(palette, (250, 240, 210)), nearest(palette, inside)
    return [[edge_colour if min(x, y, width - 1 - x, height - 1 - y) < border else inside_colour for x in range(width)]
            for y in range(height)]


def easel_pictures(palette):
    """The easel's pictures: the blossom its hotspot paints, the navigator's pin and the meadow by
    day and at dusk."""
    return {
        'blossom.bmp': plain_bmp(palette, blossom(palette)),
        'pin.bmp': plain_bmp(palette, pin(palette)),
        'meadow-day.bmp': plain_bmp(palette, meadow_sky(palette, False)),
        'meadow-dusk.bmp': plain_bmp(palette, meadow_sky(palette, True)),
    }


def main():
    palette = read_palette()
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        'fern.bmp': plain_bmp(palette, fern(palette)),
        'dragonfly.bmp': rle8_bmp(palette, dragonfly(palette)),
        'leaf.gif': gif(palette, leaf(palette)),
        'acorn.bmp': plain_bmp(palette, button_face(palette, acorn, False)),
        'acorn-pressed.bmp': plain_bmp(palette, button_face(palette, acorn, True)),
        'sun.bmp': plain_bmp(palette, button_face(palette, sun, False)),
        'moon.bmp': plain_bmp(palette, button_face(palette, moon, True)),
        'arrow.bmp': plain_bmp(palette, button_face(palette, arrow, False)),
        'arrow-pressed.bmp': plain_bmp(palette, button_face(palette, arrow, True)),
        'glade.bmp': plain_bmp(palette, glade(palette)),
        'butterflies.bmp': plain_bmp(palette, butterfly_strip(palette)),
        'leafframe.bmp': plain_bmp(palette, leaf_frame(palette)),
        'panorama.bmp': plain_bmp(palette, panorama(palette)),
        'arrow-back.bmp': plain_bmp(palette, button_face(palette, arrow_back, False)),
        'arrow-back-pressed.bmp': plain_bmp(palette, button_face(palette, arrow_back, True)),
        'arrow-on.bmp': plain_bmp(palette, button_face(palette, arrow_on, False)),
        'arrow-on-pressed.bmp': plain_bmp(palette, button_face(palette, arrow_on, True)),
    }
    for value in range(10):
        pictures['digit%d.bmp' % value] = plain_bmp(palette, digit(palette, value))
    for frame in range(4):
        pictures['bird%d.bmp' % (frame + 1)] = plain_bmp(palette, bird(palette, frame))
    for frame in range(2):
        pictures['beetle%d.bmp' % (frame + 1)] = plain_bmp(palette, beetle(palette, frame))
    for frame in range(3):
        pictures['bud%d.bmp' % (frame + 1)] = plain_bmp(palette, bud(palette, frame))
    # The valley, 960 x 720, and its map at a tenth of the size.
    pictures['valley.bmp'] = rle8_bmp(palette, valley(palette, 960, 720))
    pictures['valley-map.bmp'] = plain_bmp(palette, valley(palette, 96, 72, 0.1))
    pictures.update(scene_pictures(palette))
    pictures.update(orchard_pictures(palette))
    pictures.update(journal_pictures(palette))
    pictures.update(cliff_pictures(palette))
    pictures.update(ledger_pictures(palette))
    pictures.update(globe_pictures(palette))
    pictures.update(easel_pictures(palette))
    pictures['video-frame.bmp'] = plain_bmp(palette, video_frame(palette, (0x3A, 0x3F, 0x6E)))
    for name, data in pictures.items():
        with open(os.path.join(OUT, name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
