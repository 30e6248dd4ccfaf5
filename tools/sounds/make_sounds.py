#!/usr/bin/env python3
"""Makes the program's own "WAVE" resource: the zoom sound, a short rising sweep with a soft
attack and release, as an 8-bit mono 22,050 Hz PCM wave file. Run it from anywhere; it writes
into resources/sounds/ next to this tools folder."""

import math
import os
import struct

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.join(HERE, '..', '..', 'resources', 'sounds')


def zoom_in(seconds=0.18, low=330.0, high=1320.0):
    count = int(RATE * seconds)
    samples = bytearray()
    phase = 0.0
    for i in range(count):
        t = i / count
        frequency = low * (high / low) ** t
        phase += 2 * math.pi * frequency / RATE
        envelope = min(1.0, i / (0.01 * RATE)) * min(1.0, (count - i) / (0.05 * RATE))
        samples.append(128 + int(80 * envelope * math.sin(phase)))
    return bytes(samples)


def write_wave(path, samples):
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE, 1, 8)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(samples)) + samples
    if len(samples) % 2:
        body += b'\0'
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


if __name__ == '__main__':
    os.makedirs(SOUNDS, exist_ok=True)
    write_wave(os.path.join(SOUNDS, 'zoomin.wav'), zoom_in())
