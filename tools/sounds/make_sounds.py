#!/usr/bin/env python3
"""Makes the sounds of the project's own making, as PCM wave files: the program's "WAVE" resource,
the zoom sound (a short rising sweep, 8-bit mono 22,050 Hz, into resources/sounds/), and the
sample title's sounds (into samples/nature/sounds/): birdsong, three falling chirps (8-bit mono
22,050 Hz), a brook, a second of soft filtered noise that loops without a seam (16-bit mono
22,050 Hz), and the pop-up effects' navigation sounds (8-bit mono 22,050 Hz): trn_MZ, a sweep up as
a pop-up opens, rtrn_MZ, the same sweep down as it closes, and liftup, a low swell under the lift
animation; and two ambient sounds that loop without a seam (8-bit mono 22,050 Hz): dcr1s, a low
wind, and der1s, crickets. Everything is computed from fixed numbers, so the files come out the same on every run.
Run it from anywhere."""

import math
import os
import struct

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCE_SOUNDS = os.path.join(HERE, '..', '..', 'resources', 'sounds')
SAMPLE_SOUNDS = os.path.join(HERE, '..', '..', 'samples', 'nature', 'sounds')


def envelope(i, count, attack, release):
    return min(1.0, i / (attack * RATE)) * min(1.0, (count - i) / (release * RATE))


def zoom_in(seconds=0.18, low=330.0, high=1320.0):
    count = int(RATE * seconds)
    samples = bytearray()
    phase = 0.0
    for i in range(count):
        t = i / count
        frequency = low * (high / low) ** t
        phase += 2 * math.pi * frequency / RATE
        samples.append(128 + int(80 * envelope(i, count, 0.01, 0.05) * math.sin(phase)))
    return bytes(samples)


def birdsong():
    samples = bytearray()
    for high, low, seconds, pause in ((4200.0, 2600.0, 0.16, 0.08), (4600.0, 2800.0, 0.14, 0.07), (5000.0, 3000.0, 0.22, 0.2)):
        count = int(RATE * seconds)
        phase = 0.0
        for i in range(count):
            t = i / count
            frequency = high + (low - high) * t + 300.0 * math.sin(2 * math.pi * 30.0 * t * seconds)
            phase += 2 * math.pi * frequency / RATE
            samples.append(128 + int(70 * envelope(i, count, 0.005, 0.03) * math.sin(phase)))
        samples.extend(bytes([128]) * int(RATE * pause))
    return bytes(samples)


def brook(seconds=1.0):
    # Noise from a fixed linear congruential generator, low-passed and softly swelling; the swell
    # has whole periods in the second, so the loop's end meets its start.
    count = int(RATE * seconds)
    state = 12345
    smooth = 0.0
    samples = bytearray()
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        noise = state / 0x3FFFFFFF - 1.0
        smooth += 0.18 * (noise - smooth)
        swell = 0.55 + 0.25 * math.sin(2 * math.pi * 3 * i / count)
        samples += struct.pack('<h', int(9000 * swell * smooth))
    return bytes(samples)


def wind(seconds=0.8):
    # Low-passed noise of a fixed generator under a swell of whole periods, so the loop's end
    # meets its start.
    count = int(RATE * seconds)
    state = 54321
    smooth = 0.0
    samples = bytearray()
    for i in range(count):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        smooth += 0.05 * (state / 0x3FFFFFFF - 1.0 - smooth)
        swell = 0.6 + 0.3 * math.sin(2 * math.pi * 2 * i / count)
        samples.append(128 + int(max(-120.0, min(120.0, 220 * swell * smooth))))
    return bytes(samples)


def crickets(seconds=0.6, pulses=6, frequency=4500.0):
    # Short pulses of a high tone, a whole number of them in the loop.
    count = int(RATE * seconds)
    period = count // pulses
    samples = bytearray()
    for i in range(count):
        within = i % period
        on = within < period // 3
        level = 50 * math.sin(math.pi * within / (period // 3)) if on else 0.0
        samples.append(128 + int(level * math.sin(2 * math.pi * frequency * i / RATE)))
    return bytes(samples)


def sweep(seconds, start, end, loudness=60):
    count = int(RATE * seconds)
    samples = bytearray()
    phase = 0.0
    for i in range(count):
        frequency = start * (end / start) ** (i / count)
        phase += 2 * math.pi * frequency / RATE
        samples.append(128 + int(loudness * envelope(i, count, 0.01, 0.06) * math.sin(phase)))
    return bytes(samples)


def write_wave(path, samples, bits):
    block = bits // 8
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE * block, block, bits)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(samples)) + samples
    if len(samples) % 2:
        body += b'\0'
    with open(path, 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


if __name__ == '__main__':
    os.makedirs(RESOURCE_SOUNDS, exist_ok=True)
    os.makedirs(SAMPLE_SOUNDS, exist_ok=True)
    write_wave(os.path.join(RESOURCE_SOUNDS, 'zoomin.wav'), zoom_in(), 8)
    write_wave(os.path.join(SAMPLE_SOUNDS, 'birdsong.wav'), birdsong(), 8)
    write_wave(os.path.join(SAMPLE_SOUNDS, 'brook.wav'), brook(), 16)
    write_wave(os.path.join(SAMPLE_SOUNDS, 'trn_MZ.wav'), sweep(0.3, 500.0, 1500.0), 8)
    write_wave(os.path.join(SAMPLE_SOUNDS, 'rtrn_MZ.wav'), sweep(0.3, 1500.0, 500.0), 8)
    write_wave(os.path.join(SAMPLE_SOUNDS, 'liftup.wav'), sweep(0.4, 180.0, 360.0, 40), 8)
    write_wave(os.path.join(SAMPLE_SOUNDS, 'dcr1s.wav'), wind(), 8)
    write_wave(os.path.join(SAMPLE_SOUNDS, 'der1s.wav'), crickets(), 8)
