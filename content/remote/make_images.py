#!/usr/bin/env python3
"""Draws the sample promotion pictures (plain Python, no imaging library)."""
import math, struct, zlib, os

def png(path, w, h, pixel):
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    out += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    open(path, "wb").write(out)

def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))

def poster(top, bottom, accent, shape):
    def pixel(x, y, w, h):
        u, v = x / w, y / h
        c = mix(top, bottom, v)
        # soft sun / light
        d = math.hypot(u - 0.75, v - 0.25)
        c = mix(c, (255, 255, 230), max(0.0, 0.35 - d) * 1.5)
        if shape(u, v):
            c = mix(c, accent, 0.92)
        # waves at the bottom
        if v > 0.78 + 0.03 * math.sin(u * 25):
            c = mix(c, (10, 60, 110), 0.6)
        return bytes(c)
    return pixel

def fin(u, v):  # a shark fin over the water line
    t = (v - 0.3) / 0.48  # 0 at the tip, 1 at the water line
    return 0 < t < 1 and -0.32 * t ** 0.8 < u - 0.55 < 0.12 * t ** 1.6

def car(u, v):
    return (0.55 < v < 0.7 and 0.2 < u < 0.8) or (0.45 < v < 0.56 and 0.35 < u < 0.65) or \
        math.hypot(u - 0.32, v - 0.72) < 0.06 or math.hypot(u - 0.68, v - 0.72) < 0.06

def gem(u, v):
    return abs(u - 0.5) + abs(v - 0.5) * 0.8 < 0.25

def plane(u, v):
    return (abs(v - 0.45) < 0.04 and 0.15 < u < 0.85) or (abs(u - 0.55) < 0.05 and 0.25 < v < 0.65) or \
        (abs(u - 0.2) < 0.04 and 0.35 < v < 0.5)

def bolt(u, v):
    return (0.2 < v < 0.5 and abs(u - (0.6 - (v - 0.2))) < 0.07) or (0.45 < v < 0.8 and abs(u - (0.55 - (v - 0.45))) < 0.07)

here = os.path.dirname(os.path.abspath(__file__))
games = [
    ("mg1.png", (255, 140, 60), (120, 30, 90), (30, 30, 40), fin),
    ("mg2.png", (60, 200, 255), (20, 60, 160), (230, 40, 40), car),
    ("mg3.png", (250, 220, 90), (200, 80, 20), (90, 20, 160), gem),
    ("mg4.png", (150, 230, 255), (60, 120, 220), (250, 250, 250), plane),
    ("mg5.png", (80, 40, 140), (20, 10, 40), (255, 230, 60), bolt),
]
for name, top, bottom, accent, shape in games:
    p = poster(top, bottom, accent, shape)
    png(os.path.join(here, "images", name), 192, 192, lambda x, y: p(x, y, 192, 192))
menu = poster((40, 170, 230), (5, 40, 90), (25, 35, 50), fin)
png(os.path.join(here, "images", "menu.png"), 640, 360, lambda x, y: menu(x, y, 640, 360))
