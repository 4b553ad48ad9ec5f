#!/usr/bin/env python3
"""Writes the examples' sounds (examples/sounds/*.wav): short tones made from sines, as
16-bit mono WAV at 22050 Hz, so the game's sounds are our own. Run it again after changing
a sound here; the files it writes are committed beside the examples."""
import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))
FOLDER = os.path.join(HERE, "..", "examples", "sounds")


def note(start_hz, end_hz, seconds, volume=0.5):
    """A tone gliding from start_hz to end_hz, with a quick attack and a fading tail."""
    count = int(seconds * RATE)
    samples, phase = [], 0.0
    for i in range(count):
        t = i / count
        phase += 2 * math.pi * (start_hz + (end_hz - start_hz) * t) / RATE
        envelope = min(1.0, i / (0.005 * RATE)) * (1 - t) ** 1.5
        samples.append(volume * envelope * math.sin(phase))
    return samples


def write(name, samples):
    with wave.open(os.path.join(FOLDER, name), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", round(s * 32767)) for s in samples))


os.makedirs(FOLDER, exist_ok=True)
write("catch.wav", note(880, 1320, 0.12))
write("miss.wav", note(330, 140, 0.3))
write("gameover.wav", note(523, 523, 0.22) + note(392, 392, 0.22) + note(262, 196, 0.5))
