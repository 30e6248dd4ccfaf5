#!/usr/bin/env python3
"""Draws the small pictures of the drive and directory dialog as 8-bit BMP files.

Five drive kinds (removable, fixed, network, CD-ROM, RAM disk) and three folder kinds (a
subdirectory, a folder on the path above the current one, the current folder), 16 x 12 pixels
each. Only the static colours at both ends of the start palette are used, so the pictures look
the same on any screen palette; pure blue is the transparent colour. Run it from anywhere; it
reads resources/torvo.pal and writes into resources/bitmaps/ next to this tools folder."""

import os

from draw_bitmaps import plain_bmp, read_palette

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, '..', '..', 'resources')

# Letters of the drawings and the static palette entries they stand for.
INK = {
    '.': 252,  # pure blue: transparent
    'k': 0,    # black
    'g': 7,    # light grey
    'd': 248,  # dark grey
    'w': 255,  # white
    'r': 249,  # red
    'n': 250,  # green
    'N': 2,    # dark green
    'y': 251,  # yellow
    'Y': 3,    # dark yellow
    'c': 254,  # cyan
    'C': 6,    # dark cyan
    'm': 253,  # magenta
}

PICTURES = {
    1002: [  # removable drive: a slim unit with a disk slot and its latch
        '................',
        '................',
        '................',
        'kkkkkkkkkkkkkkkk',
        'kwwwwwwwwwwwwwdk',
        'kwggggggggggggdk',
        'kwgkkkkkkkkkgndk',
        'kwgggggkdgggggdk',
        'kwggggggggggggdk',
        'kddddddddddddddk',
        'kkkkkkkkkkkkkkkk',
        '................',
    ],
    1003: [  # fixed drive: a deeper unit with a lit lamp
        '................',
        '................',
        '..kkkkkkkkkkkk..',
        '.kwwwwwwwwwwwdk.',
        'kkkkkkkkkkkkkkkk',
        'kwwwwwwwwwwwwwdk',
        'kwggggggggggggdk',
        'kwggggggggggnndk',
        'kwggggggggggggdk',
        'kddddddddddddddk',
        'kkkkkkkkkkkkkkkk',
        '................',
    ],
    1004: [  # network drive: the unit on a cable
        '................',
        'kkkkkkkkkkkkkkkk',
        'kwwwwwwwwwwwwwdk',
        'kwggggggggggggdk',
        'kwggggggggggnndk',
        'kddddddddddddddk',
        'kkkkkkkkkkkkkkkk',
        '.......kk.......',
        '.......kk.......',
        'CCCCCCCCCCCCCCCC',
        'cccccccccccccccc',
        '................',
    ],
    1005: [  # CD-ROM drive: a disc above the unit
        '.....kkkkkk.....',
        '...kkccwwmmkk...',
        '..kcccwwwmmmyk..',
        '..kcccwkkwmyyk..',
        '...kkcwwwwykk...',
        '.....kkkkkk.....',
        'kkkkkkkkkkkkkkkk',
        'kwwwwwwwwwwwwwdk',
        'kwgkkkkkkkkkgndk',
        'kddddddddddddddk',
        'kkkkkkkkkkkkkkkk',
        '................',
    ],
    1006: [  # RAM disk: a memory chip with its legs
        '................',
        '..k.k.k.k.k.k...',
        '..k.k.k.k.k.k...',
        '.kkkkkkkkkkkkkk.',
        '.kNNNNNNNNNNNNk.',
        '.kNnnnNNNNNNNNk.',
        '.kNNNNNNNNNNNNk.',
        '.kkkkkkkkkkkkkk.',
        '..k.k.k.k.k.k...',
        '..k.k.k.k.k.k...',
        '................',
        '................',
    ],
    1010: [  # subdirectory: a closed folder
        '................',
        '.kkkkk..........',
        'kyyyyyk.........',
        'kyyyyyykkkkkkkk.',
        'kyyyyyyyyyyyyyYk',
        'kyyyyyyyyyyyyyYk',
        'kyyyyyyyyyyyyyYk',
        'kyyyyyyyyyyyyyYk',
        'kyyyyyyyyyyyyyYk',
        'kYYYYYYYYYYYYYYk',
        'kkkkkkkkkkkkkkkk',
        '................',
    ],
    1011: [  # a folder on the path above: open, drawn in the darker tone
        '................',
        '.kkkkk..........',
        'kYYYYYk.........',
        'kYYYYYYkkkkkkk..',
        'kYYkkkkkkkkkkkkk',
        'kYkYYYYYYYYYYYYk',
        'kYkYYYYYYYYYYYk.',
        'kkYYYYYYYYYYYYk.',
        'kkYYYYYYYYYYYk..',
        'kYYYYYYYYYYYYk..',
        'kkkkkkkkkkkkkk..',
        '................',
    ],
    1012: [  # the current folder: open and bright
        '................',
        '.kkkkk..........',
        'kyyyyyk.........',
        'kyyyyyykkkkkkk..',
        'kyykkkkkkkkkkkkk',
        'kykwwwwwwwwwwwwk',
        'kykwyyyyyyyyyyk.',
        'kkwyyyyyyyyyyyk.',
        'kkyyyyyyyyyyyk..',
        'kyyyyyyyyyyyyk..',
        'kkkkkkkkkkkkkk..',
        '................',
    ],
}


def main():
    palette = read_palette()
    assert palette[INK['.']] == (0, 0, 255), 'the transparent entry must be pure blue'
    out = os.path.join(RESOURCES, 'bitmaps')
    os.makedirs(out, exist_ok=True)
    for number, rows in PICTURES.items():
        assert all(len(row) == len(rows[0]) for row in rows), number
        pixels = [[INK[c] for c in row] for row in rows]
        with open(os.path.join(out, 'drivedir%d.bmp' % number), 'wb') as f:
            f.write(plain_bmp(palette, pixels))


if __name__ == '__main__':
    main()
