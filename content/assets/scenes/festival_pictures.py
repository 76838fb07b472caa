#!/usr/bin/env python3
"""Draws the festival backdrop pictures (festival_day.png, festival_night.png): a festival square at the
edge of an old town. The lower part is the square's paving running to the horizon (the 3D floor under
the car takes its colour from here), then a row of houses with two pagoda towers and a gate, a hazy
town behind them, and strings of red lanterns hung across the sky. By night the lanterns and windows
glow and the wet paving mirrors them. Colours are worked out linear and written sRGB.
Run from this folder to make them again (plain Python, no packages)."""
import math
import struct
import zlib

W, H = 1024, 512
HORIZON = 0.56  # height of the horizon in the picture, 0 bottom … 1 top


def png(path, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for c in row:
            for ch in c:
                ch = max(0.0, min(1.0, ch))
                ch = 12.92 * ch if ch <= 0.0031308 else 1.055 * ch ** (1 / 2.4) - 0.055
                raw.append(int(round(ch * 255)))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def add(a, b, k=1.0):
    return (a[0] + b[0] * k, a[1] + b[1] * k, a[2] + b[2] * k)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def hash1(n):
    n = (n * 374761393 + 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n ^ (n >> 16)) / 4294967295.0


def near_roofs():
    """Height above the horizon (in picture heights) of the near row per column, and whether a column is
    part of a pagoda (which gets eaves). Houses 28 to 60 px wide with ridge roofs; pagodas at 18 % and
    82 %, a gate in the middle (mostly hidden by the car)."""
    heights = [0.0] * W
    house = [0] * W
    x, i = 0, 0
    while x < W:
        w = 28 + int(hash1(i) * 32)
        base = 0.05 + 0.045 * hash1(i + 101)
        ridge = 0.018 + 0.02 * hash1(i + 202)
        for px in range(x, min(W, x + w)):
            u = (px - x + 0.5) / w
            heights[px] = base + ridge * (1 - abs(u - 0.5) * 2)
            house[px] = i
        x += w
        i += 1
    # The gate: two posts and a curved lintel.
    cx = 0.5 * W
    for px in range(W):
        d = abs(px + 0.5 - cx)
        if 58 < d < 66:
            heights[px] = max(heights[px], 0.13)
        if d < 84:
            heights[px] = max(heights[px], 0.115 + 0.012 * (d / 84) ** 2) if d > 66 or heights[px] > 0.1 else heights[px]
    return heights, house


PAGODAS = ((0.18, 4), (0.82, 5))


def pagoda(px, above):
    """What of a pagoda covers a pixel: 0 nothing, 1 a wall, 2 a roof (with coverage for smooth edges).
    Each tier is a wall under a wide roof whose eaves sweep up at their ends; the top one carries a spire."""
    for centre, tiers in PAGODAS:
        d = abs(px + 0.5 - centre * W)
        if d > 60:
            continue
        for t in range(tiers):
            base = 0.04 + t * 0.05
            wall_half = 30 - 4.5 * t
            roof_half = wall_half + 16
            if d < wall_half and base <= above < base + 0.032:
                return 1, 1.0
            if d < roof_half:
                k = d / roof_half
                lower = base + 0.032 - 0.004 + 0.016 * k ** 4
                upper = base + 0.05 - 0.014 * k
                if lower <= above <= upper:
                    cover = min(1.0, (roof_half - d) + 0.5, (upper - above) * H + 0.5)
                    return 2, max(0.0, cover)
        top = 0.04 + tiers * 0.05
        if d < 2.0 and top - 0.004 <= above < top + 0.05:
            return 2, 1.0
        if d < 5.0 and top - 0.004 <= above < top + 0.008:
            return 2, 1.0
    return 0, 0.0


def far_roofs():
    out = []
    for px in range(W):
        block = px // 19
        h = 0.06 + 0.09 * hash1(block + 900) ** 2
        out.append(h)
    return out


def lanterns():
    """(x, y, radius, string) of each lantern in pixels (y downwards), and the strings as polylines."""
    out, strings = [], []
    for s, (v_end, sag, n) in enumerate([(0.97, 0.09, 13), (0.86, 0.07, 17), (0.77, 0.05, 21)]):
        pts = []
        for k in range(W + 1):
            u = k / W
            pts.append((1 - (v_end - sag * math.sin(u * math.pi))) * H)
        strings.append(pts)
        for i in range(n):
            u = (i + 0.5) / n
            px = u * W
            py = pts[int(px)] + 7 - s
            out.append((px, py, 9.5 - 2.0 * s, s))
    return out, strings


HOUSE_COLOURS = [(0.62, 0.5, 0.36), (0.5, 0.3, 0.2), (0.7, 0.62, 0.5), (0.45, 0.36, 0.3), (0.66, 0.42, 0.26)]


def draw(night):
    if night:
        top, mid, low = (0.004, 0.006, 0.025), (0.03, 0.02, 0.07), (0.16, 0.06, 0.07)
        far_c, near_c = (0.045, 0.03, 0.065), (0.012, 0.009, 0.016)
        ground_far, ground_near = (0.09, 0.05, 0.055), (0.028, 0.022, 0.026)
        window = (1.0, 0.55, 0.2)
    else:
        top, mid, low = (0.12, 0.26, 0.62), (0.35, 0.5, 0.78), (0.78, 0.72, 0.64)
        far_c, near_c = (0.42, 0.44, 0.5), (0.36, 0.2, 0.15)
        ground_far, ground_near = (0.55, 0.5, 0.45), (0.36, 0.33, 0.3)
        window = (0.06, 0.05, 0.05)
    roof = (0.02, 0.018, 0.02) if night else (0.12, 0.06, 0.05)
    near, house = near_roofs()
    far = far_roofs()
    lamps, strings = lanterns()
    pixels = []
    for py in range(H):
        v = 1.0 - (py + 0.5) / H
        row = []
        for px in range(W):
            if v >= HORIZON:
                s = (v - HORIZON) / (1 - HORIZON)
                c = mix(low, mid, smooth(0.0, 0.35, s)) if s < 0.35 else mix(mid, top, smooth(0.35, 1.0, s))
                if night and hash1(px * 7919 + py * 104729) > 0.9985 and s > 0.3:
                    c = add(c, (0.5, 0.5, 0.6), hash1(px + py * 31))
                above = v - HORIZON
                # Hazy town behind, then the near row with its roofs; the edges get a pixel of coverage.
                cover = max(0.0, min(1.0, (far[px] - above) * H + 0.5))
                if cover > 0:
                    fc = far_c
                    if night and (px % 5) < 2 and (py % 6) < 2 and hash1(px // 5 * 13 + py // 6 * 7) > 0.8 and above < far[px] - 0.01:
                        fc = mix(fc, window, 0.35)
                    c = mix(c, fc, cover)
                cover = max(0.0, min(1.0, (near[px] - above) * H + 0.5))
                if cover > 0:
                    nc = near_c
                    edge = near[px] - above
                    if edge < 0.012:
                        nc = roof
                    elif (px % 9) in (3, 4, 5) and (py % 11) in (4, 5, 6, 7) and hash1(house[px] * 5 + px // 9 * 3 + py // 11) > 0.45 and above > 0.012:
                        nc = mix(nc, window, 0.85 if night else 0.9)
                    if not night:
                        nc = HOUSE_COLOURS[house[px] % len(HOUSE_COLOURS)] if nc is near_c else nc
                    c = mix(c, nc, cover)
                kind, cover = pagoda(px, above)
                if kind == 1:
                    wc = (0.016, 0.01, 0.012) if night else (0.55, 0.16, 0.1)
                    if (px % 7) in (2, 3, 4) and (py % 8) in (3, 4, 5):
                        wc = mix(wc, window, 0.9 if night else 0.6)
                    c = mix(c, wc, cover)
                elif kind == 2:
                    c = mix(c, (0.008, 0.008, 0.012) if night else (0.08, 0.12, 0.1), cover)
                # Warm haze of the festival rising from the square.
                if night:
                    c = add(c, (0.12, 0.045, 0.02), math.exp(-above * 14) * 0.6)
            else:
                d = (HORIZON - v) / HORIZON  # 0 at the horizon, 1 at the bottom edge
                c = mix(ground_far, ground_near, smooth(0.0, 0.6, d) ** 0.8)
                # Long rows of paving running to the horizon.
                band = 0.5 + 0.5 * math.sin(1.0 / max(d, 0.02) * 2.2)
                c = mix(c, (c[0] * 0.88, c[1] * 0.88, c[2] * 0.88), band * smooth(0.05, 0.4, d))
            row.append(c)
        pixels.append(row)

    # Strings, then the lanterns with their caps, their glow and (by night) their mirror in the paving.
    for pts in strings:
        for px in range(W):
            y = pts[px]
            for py in (int(y), int(y) + 1):
                if 0 <= py < H:
                    k = 1 - abs(py - y)
                    pixels[py][px] = mix(pixels[py][px], (0.02, 0.015, 0.012), 0.8 * k)
    horizon_py = (1 - HORIZON) * H
    for lx, ly, r, s in lamps:
        body = (0.85, 0.05, 0.02) if not night else (1.4, 0.22, 0.06)
        glow_r = r * 4.5
        x0, x1 = max(0, int(lx - glow_r)), min(W, int(lx + glow_r) + 1)
        y0, y1 = max(0, int(ly - glow_r)), min(H, int(ly + glow_r) + 1)
        for py in range(y0, y1):
            for px in range(x0, x1):
                dx, dy = (px + 0.5 - lx) / (r * 0.9), (py + 0.5 - ly) / r
                d = math.hypot(dx, dy)
                c = pixels[py][px]
                if night:
                    c = add(c, (0.9, 0.28, 0.07), 0.35 * math.exp(-(d / 2.2) ** 2))
                cover = max(0.0, min(1.0, (1 - d) * r + 0.5))
                if cover > 0:
                    shade = 1.0 - 0.45 * d * d
                    ribs = 0.85 + 0.15 * math.cos(dx * 9.0)
                    lamp = (body[0] * shade * ribs, body[1] * shade * ribs, body[2] * shade * ribs)
                    if abs(dy) > 0.78:  # gold caps
                        lamp = (0.5, 0.32, 0.06) if not night else (0.9, 0.55, 0.12)
                    c = mix(c, lamp, cover)
                pixels[py][px] = c
        if night:
            # The reflection: a soft streak straight down from the horizon below the lantern.
            mx0, mx1 = max(0, int(lx - r)), min(W, int(lx + r) + 1)
            depth = (horizon_py - ly) * 0.8
            for py in range(int(horizon_py) + 1, min(H, int(horizon_py + depth))):
                t = (py - horizon_py) / depth
                for px in range(mx0, mx1):
                    k = math.exp(-((px + 0.5 - lx) / (r * 0.45)) ** 2) * (1 - t) * math.exp(-t * 2) * 0.18
                    pixels[py][px] = add(pixels[py][px], (1.0, 0.3, 0.08), k)
    return pixels


png("festival_day.png", draw(False))
png("festival_night.png", draw(True))
