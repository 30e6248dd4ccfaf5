#!/usr/bin/env python3
"""Makes the program's own PICS animations: "SPLASHANI", the sun of the splash picture shining out
in twelve frames over a silent sound track that paces them at ten frames a second.

A PICS file is little-endian: version 1, the frame count, the rate and the lead (seconds of sound
before the frames), the sound format, then chunks of a 28-byte header, sound bytes and run-coded
picture bytes (a control byte with the high bit set starts that many literal bytes, any other
repeats the next byte that many times). Run it from anywhere; it writes into resources/animations/
next to this tools folder."""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'bitmaps'))
import draw_bitmaps  # noqa: E402

RESOURCES = os.path.join(HERE, '..', '..', 'resources')
RATE = 10
SAMPLE_RATE = 11025
FRAMES = 12
# The splash plays its animation 20 pixels down; the frame covers the sun of the splash picture.
PLAY_Y = 20
SUN_X, SUN_Y, SUN_R = 330, 50, 22
LEFT, TOP, RIGHT, BOTTOM = SUN_X - 34, SUN_Y - 34 - PLAY_Y, SUN_X + 34, SUN_Y + 34 - PLAY_Y


def encode_runs(rows):
    width = len(rows[0])
    stored = bytearray()
    for row in rows:
        stored += bytes(row) + bytes(2 * ((width + 1) // 2) - width)
    runs = bytearray()
    i = 0
    while i < len(stored):
        same = 1
        while i + same < len(stored) and same < 127 and stored[i + same] == stored[i]:
            same += 1
        if same >= 3:
            runs += bytes((same, stored[i]))
            i += same
            continue
        length = 0
        while i + length < len(stored) and length < 127:
            at = i + length
            if at + 2 < len(stored) and stored[at] == stored[at + 1] == stored[at + 2]:
                break
            length += 1
        runs += bytes((0x80 | length,)) + stored[i:i + length]
        i += length
    return bytes(stored), bytes(runs)


def sun_frame(palette, step):
    """The sky behind the sun as the splash picture has it, the sun, and rays that grow and turn."""
    rows = []
    reach = SUN_R + 4 + 8 * (0.5 - 0.5 * math.cos(step / FRAMES * 2 * math.pi))
    for y in range(TOP + PLAY_Y, BOTTOM + PLAY_Y):
        row = []
        for x in range(LEFT, RIGHT):
            colour = draw_bitmaps.mix((40, 110, 200), (190, 225, 250), y / draw_bitmaps.HEIGHT)
            dx, dy = x - SUN_X, y - SUN_Y
            distance = math.hypot(dx, dy)
            angle = math.atan2(dy, dx) + step * math.pi / 24
            if SUN_R + 2 <= distance <= reach and math.cos(angle * 8) > 0.6:
                colour = (255, 240, 150)
            if distance <= SUN_R:
                colour = (255, 220, 60)
            row.append(draw_bitmaps.nearest(palette, colour))
        rows.append(row)
    return rows


def chunk(sound, rect, image):
    stored, runs = image if image else (b'', b'')
    header = struct.pack('<HIhhhhII6x', 1, len(sound), *rect, len(stored), len(runs))
    return header + sound + runs


def main():
    palette = draw_bitmaps.read_palette()
    fmt = struct.pack('<HHIIHH', 1, 1, SAMPLE_RATE, SAMPLE_RATE, 1, 8)
    silence = bytes([0x80]) * (SAMPLE_RATE // RATE)
    data = struct.pack('<HIHHI', 1, FRAMES, RATE, 0, len(fmt)) + fmt
    for step in range(FRAMES):
        data += chunk(silence, (LEFT, TOP, RIGHT, BOTTOM), encode_runs(sun_frame(palette, step)))
    out = os.path.join(RESOURCES, 'animations')
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, 'splash.ani'), 'wb') as f:
        f.write(data)


if __name__ == '__main__':
    main()
