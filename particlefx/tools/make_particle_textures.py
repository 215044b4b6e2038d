#!/usr/bin/env python3
"""Draws the small RGBA sprites of the sample particle templates into content/particle/.

Pure Python (zlib + struct) so the sprites can be regenerated anywhere: python3 make_particle_textures.py
"""
import math
import os
import struct
import sys
import zlib

SIZE = 64


def write_png(path, pixels):
    rows = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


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
    # A falling water streak, long along v.
    across = max(0.0, 1 - abs(u) / 0.22)
    along = max(0.0, 1 - abs(v))
    return (0.7, 0.85, 1.0, across * along ** 0.5 * 0.9)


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
    "quor_droplet.png": droplet,
    "quor_crumb.png": crumb,
    "quor_hair.png": hair,
    "quor_streak.png": streak,
    "quor_halo.png": halo,
    "quor_star.png": star,
    "quor_bubble.png": bubble,
    "quor_foam.png": foam,
    "quor_smoke.png": smoke,
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "particle")
    for name, shade in SPRITES.items():
        write_png(os.path.join(out, name), draw(shade))
