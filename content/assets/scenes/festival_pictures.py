#!/usr/bin/env python3
"""Draws the festival backdrop pictures (festival_day.png, festival_night.png): a sky over a low
skyline with strings of red lanterns hanging across it. Run from this folder to make them again."""
import math
import struct
import zlib

W, H = 512, 256


def png(path, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return [a[i] + (b[i] - a[i]) * t for i in range(3)]


def skyline(x):
    # Roof heights in 0..1 of the picture from the bottom: blocks with a pagoda roof now and then.
    block = int(x / 23)
    h = 0.12 + 0.1 * ((block * 7919) % 13) / 13.0
    if block % 5 == 2:
        local = (x % 23) / 23.0
        h += 0.06 * (1.0 - abs(local - 0.5) * 2.0)
    return h


def lanterns():
    out = []
    for string, (y0, sag, n) in enumerate([(0.86, 0.08, 9), (0.70, 0.06, 11)]):
        for i in range(n):
            u = (i + 0.5) / n
            y = y0 - sag * math.sin(u * math.pi)
            out.append((u * W, (1.0 - y) * H, 7.0 - string))
    return out


def draw(night):
    top = [0.01, 0.015, 0.05] if night else [0.25, 0.45, 0.85]
    horizon = [0.08, 0.05, 0.12] if night else [0.85, 0.75, 0.62]
    city = [0.015, 0.012, 0.02] if night else [0.32, 0.22, 0.2]
    window = [1.0, 0.7, 0.35]
    lamps = lanterns()
    rows = []
    for py in range(H):
        v = 1.0 - (py + 0.5) / H
        row = []
        for px in range(W):
            c = mix(horizon, top, min(1.0, v / 0.8) ** 0.7)
            if v < skyline(px):
                c = list(city)
                if night and (px % 6) < 2 and (py % 7) < 3 and ((px // 6) * 31 + (py // 7) * 17) % 5 == 0 and v < skyline(px) - 0.02:
                    c = mix(c, window, 0.6)
            for lx, ly, r in lamps:
                d = math.hypot((px - lx) * 0.8, py - ly)
                if d < r:
                    shade = 1.0 - 0.5 * (d / r) ** 2
                    c = [0.95 * shade, 0.08 * shade, 0.03 * shade] if not night else [1.0, 0.25 * shade, 0.08]
                elif night:
                    glow = math.exp(-((d - r) / 9.0) ** 2) * 0.5
                    c = mix(c, [1.0, 0.35, 0.1], glow)
            row += [max(0, min(255, int(round((ch ** (1 / 2.2)) * 255)))) for ch in c]
        rows.append(row)
    return rows


png("festival_day.png", draw(False))
png("festival_night.png", draw(True))
