#!/usr/bin/env python3
"""Draws the small RGBA sprites of the sample particle templates into content/particle/.

Each sprite is a DDS file that carries its whole chain of smaller levels, made here: a texture that brings its
own levels is not handed to the GL library to make them, which under a software rasteriser costs several
milliseconds a texture while the pet starts.

Pure Python (struct) so the sprites can be regenerated anywhere: python3 make_particle_textures.py
"""
import math
import os
import struct
import sys

SIZE = 64


def half(pixels):
    """The next smaller level: each pixel covers four. Colour is weighted by alpha, so the transparent (black)
    pixels around a sprite do not darken its edge as it shrinks."""
    size = len(pixels) // 2
    out = []
    for y in range(size):
        row = []
        for x in range(size):
            four = [pixels[2 * y + dy][2 * x + dx] for dy in (0, 1) for dx in (0, 1)]
            alpha = sum(p[3] for p in four)
            if alpha == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = [int(round(sum(p[k] * p[3] for p in four) / alpha)) for k in range(3)]
            row.append((colour[0], colour[1], colour[2], int(round(alpha / 4))))
        out.append(row)
    return out


def write_dds(path, pixels):
    """An uncompressed 32-bit ARGB DDS with every level down to one pixel."""
    levels = [pixels]
    while len(levels[-1]) > 1:
        levels.append(half(levels[-1]))
    caps_texture, caps_complex, caps_mipmap = 0x1000, 0x8, 0x400000
    flags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000  # caps, height, width, pitch, pixel format, level count
    pixel_format = struct.pack("<8I", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack("<7I", 124, flags, SIZE, SIZE, SIZE * 4, 0, len(levels)) + b"\0" * 44 + pixel_format
    header += struct.pack("<5I", caps_texture | caps_complex | caps_mipmap, 0, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"DDS " + header)
        for level in levels:
            # Bytes B, G, R, A: the little-endian words of the masks above.
            f.write(bytes(v for row in level for r, g, b, a in row for v in (b, g, r, a)))


def draw(shade):
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u = (x + 0.5) / SIZE * 2 - 1
            v = (y + 0.5) / SIZE * 2 - 1
            r, g, b, a = shade(u, v, math.hypot(u, v))
            clamp = lambda c: max(0, min(255, int(round(c * 255))))
            # A fully transparent pixel carries no colour: whatever blends it must show nothing there.
            if clamp(a) == 0:
                r = g = b = 0.0
            row.append((clamp(r), clamp(g), clamp(b), clamp(a)))
        pixels.append(row)
    return pixels


def droplet(u, v, d):
    # A water bead: bluish body, bright highlight up left.
    body = max(0.0, 1 - d) ** 0.6
    spot = max(0.0, 1 - math.hypot(u + 0.35, v + 0.35) / 0.3)
    return (0.55 + 0.45 * spot, 0.75 + 0.25 * spot, 1.0, min(1.0, body * 0.8 + spot))


def crumb(u, v, d):
    # A rough brown crumb.
    edge = 0.75 + 0.12 * math.sin(5 * math.atan2(v, u)) + 0.05 * math.cos(11 * math.atan2(v, u))
    inside = 1.0 if d < edge else max(0.0, 1 - (d - edge) / 0.08)
    light = 0.8 - 0.3 * (u + v) / 2
    return (0.62 * light, 0.4 * light, 0.2 * light, inside)


def hair(u, v, d):
    # A thin curved strand.
    curve = v - 0.35 * math.sin(u * 2.2)
    line = max(0.0, 1 - abs(curve) / 0.07) * max(0.0, 1 - abs(u) ** 6)
    return (0.85, 0.82, 0.78, line)


def streak(u, v, d):
    # A falling water streak, long along v: a solid body with a lighter core, which shows as water on a light
    # desktop and on a dark one alike.
    across = max(0.0, 1 - abs(u) / 0.5)
    core = max(0.0, 1 - abs(u) / 0.15)
    along = max(0.0, 1 - abs(v))
    return (0.6 + 0.4 * core, 0.8 + 0.2 * core, 1.0, min(1.0, across ** 0.4 * along ** 0.3 * 1.4))


def halo(u, v, d):
    # A soft glowing ring.
    ring = math.exp(-((d - 0.7) / 0.12) ** 2)
    glow = max(0.0, 1 - d) * 0.25
    return (1.0, 1.0, 1.0, min(1.0, ring + glow))


def star(u, v, d):
    # A four-pointed twinkle with a small round core: the arms reach the edges, the corners stay empty.
    arms = max(0.0, 1 - abs(u) / 0.14) * max(0.0, 1 - abs(v)) ** 1.5 + max(0.0, 1 - abs(v) / 0.14) * max(
        0.0, 1 - abs(u)) ** 1.5
    core = max(0.0, 1 - d / 0.3) ** 2
    return (1.0, 1.0, 0.85, min(1.0, arms + core))


def bubble(u, v, d):
    # A soap bubble: thin rim with a rainbow tint and a highlight.
    rim = math.exp(-((d - 0.85) / 0.07) ** 2)
    film = 0.12 * max(0.0, 1 - d)
    spot = max(0.0, 1 - math.hypot(u + 0.4, v + 0.4) / 0.18)
    angle = math.atan2(v, u)
    return (0.8 + 0.2 * math.sin(angle), 0.85 + 0.15 * math.sin(angle + 2), 1.0, min(1.0, rim + film + spot))


def foam(u, v, d):
    # A white lather blob made of a few overlapping bubbles.
    blobs = [(-0.3, -0.2, 0.45), (0.3, -0.15, 0.4), (0.0, 0.3, 0.5), (0.35, 0.35, 0.3)]
    a = 0.0
    for cx, cy, r in blobs:
        k = math.hypot(u - cx, v - cy) / r
        a = max(a, max(0.0, 1 - k ** 4))
    return (1.0, 1.0, 1.0, a * 0.95)


def smoke(u, v, d):
    # A soft puff.
    return (1.0, 1.0, 1.0, max(0.0, 1 - d) ** 2)


SPRITES = {
    "quor_droplet.dds": droplet,
    "quor_crumb.dds": crumb,
    "quor_hair.dds": hair,
    "quor_streak.dds": streak,
    "quor_halo.dds": halo,
    "quor_star.dds": star,
    "quor_bubble.dds": bubble,
    "quor_foam.dds": foam,
    "quor_smoke.dds": smoke,
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "particle")
    for name, shade in SPRITES.items():
        write_dds(os.path.join(out, name), draw(shade))
