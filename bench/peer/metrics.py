#!/usr/bin/env python3
"""Picture metrics for the peer comparison (bench only): mean CIEDE2000 and SSIM over a mask, a side-by-side
sheet, and the sheen albedo table the sample viewer's npm package lacks.

    metrics.py compare A.png B.png MASK.png        prints "dE00 <mean> SSIM <mean> pixels <n>"
    metrics.py sheen-lut OUT.png                   writes the 64x64 table E(n.v, sheen roughness)

Numpy and PIL (Debian's python3-numpy, python3-pil).
"""
import sys

import numpy as np
from PIL import Image


def load_rgb(path):
    return np.asarray(Image.open(path).convert("RGB"), dtype=np.float64) / 255.0


def load_mask(path, erode=2):
    """Car pixels: alpha of the mask picture above one half, shrunk by `erode` pixels so that edge
    anti-aliasing against different backgrounds does not count."""
    m = np.asarray(Image.open(path).convert("RGBA"), dtype=np.float64)[..., 3] > 127
    for _ in range(erode):
        m = m & np.roll(m, 1, 0) & np.roll(m, -1, 0) & np.roll(m, 1, 1) & np.roll(m, -1, 1)
    return m


def srgb_to_lab(rgb):
    """sRGB (0..1) to CIE L*a*b* under D65."""
    lin = np.where(rgb <= 0.04045, rgb / 12.92, ((rgb + 0.055) / 1.055) ** 2.4)
    m = np.array([[0.4124564, 0.3575761, 0.1804375], [0.2126729, 0.7151522, 0.0721750], [0.0193339, 0.1191920, 0.9503041]])
    xyz = lin @ m.T / np.array([0.95047, 1.0, 1.08883])
    f = np.where(xyz > (6 / 29) ** 3, np.cbrt(xyz), xyz / (3 * (6 / 29) ** 2) + 4 / 29)
    return np.stack([116 * f[..., 1] - 16, 500 * (f[..., 0] - f[..., 1]), 200 * (f[..., 1] - f[..., 2])], axis=-1)


def ciede2000(lab1, lab2):
    """Per-pixel CIEDE2000 difference (kL = kC = kH = 1), after Sharma, Wu and Dalal (2005)."""
    L1, a1, b1 = lab1[..., 0], lab1[..., 1], lab1[..., 2]
    L2, a2, b2 = lab2[..., 0], lab2[..., 1], lab2[..., 2]
    C1, C2 = np.hypot(a1, b1), np.hypot(a2, b2)
    Cm7 = ((C1 + C2) / 2) ** 7
    G = 0.5 * (1 - np.sqrt(Cm7 / (Cm7 + 25.0 ** 7)))
    a1p, a2p = (1 + G) * a1, (1 + G) * a2
    C1p, C2p = np.hypot(a1p, b1), np.hypot(a2p, b2)
    h1p = np.degrees(np.arctan2(b1, a1p)) % 360
    h2p = np.degrees(np.arctan2(b2, a2p)) % 360
    dLp = L2 - L1
    dCp = C2p - C1p
    dh = h2p - h1p
    dh = np.where(dh > 180, dh - 360, np.where(dh < -180, dh + 360, dh))
    dh = np.where(C1p * C2p == 0, 0, dh)
    dHp = 2 * np.sqrt(C1p * C2p) * np.sin(np.radians(dh / 2))
    Lm = (L1 + L2) / 2
    Cmp = (C1p + C2p) / 2
    hsum = h1p + h2p
    hm = np.where(np.abs(h1p - h2p) > 180, np.where(hsum < 360, hsum + 360, hsum - 360), hsum) / 2
    hm = np.where(C1p * C2p == 0, hsum, hm)
    T = (1 - 0.17 * np.cos(np.radians(hm - 30)) + 0.24 * np.cos(np.radians(2 * hm)) + 0.32 * np.cos(np.radians(3 * hm + 6))
         - 0.20 * np.cos(np.radians(4 * hm - 63)))
    dtheta = 30 * np.exp(-(((hm - 275) / 25) ** 2))
    Cmp7 = Cmp ** 7
    RC = 2 * np.sqrt(Cmp7 / (Cmp7 + 25.0 ** 7))
    SL = 1 + 0.015 * (Lm - 50) ** 2 / np.sqrt(20 + (Lm - 50) ** 2)
    SC = 1 + 0.045 * Cmp
    SH = 1 + 0.015 * Cmp * T
    RT = -np.sin(np.radians(2 * dtheta)) * RC
    return np.sqrt((dLp / SL) ** 2 + (dCp / SC) ** 2 + (dHp / SH) ** 2 + RT * (dCp / SC) * (dHp / SH))


def gaussian_blur(img, sigma=1.5, radius=5):
    x = np.arange(-radius, radius + 1)
    k = np.exp(-(x ** 2) / (2 * sigma ** 2))
    k /= k.sum()
    out = img
    for axis in (0, 1):
        padded = np.pad(out, [(radius, radius) if a == axis else (0, 0) for a in range(out.ndim)], mode="edge")
        acc = np.zeros_like(out)
        for i, w in enumerate(k):
            sl = [slice(None)] * out.ndim
            sl[axis] = slice(i, i + out.shape[axis])
            acc += w * padded[tuple(sl)]
        out = acc
    return out


def ssim_map(x, y):
    """Per-pixel SSIM of two grey images in 0..1 (Wang et al. 2004: 11-tap Gaussian window, sigma 1.5)."""
    c1, c2 = 0.01 ** 2, 0.03 ** 2
    mx, my = gaussian_blur(x), gaussian_blur(y)
    sxx = gaussian_blur(x * x) - mx * mx
    syy = gaussian_blur(y * y) - my * my
    sxy = gaussian_blur(x * y) - mx * my
    return ((2 * mx * my + c1) * (2 * sxy + c2)) / ((mx * mx + my * my + c1) * (sxx + syy + c2))


def luma(rgb):
    return rgb @ np.array([0.299, 0.587, 0.114])


def compare(a, b, mask):
    """Mean CIEDE2000 and mean SSIM (on luma) over the mask; also the per-pixel CIEDE2000."""
    de = ciede2000(srgb_to_lab(a), srgb_to_lab(b))
    ss = ssim_map(luma(a), luma(b))
    return float(de[mask].mean()), float(ss[mask].mean()), de


def heat(de, mask, top=20.0):
    """CIEDE2000 as a picture: black 0, through red and yellow to white at `top`; outside the mask dark grey."""
    t = np.clip(de / top, 0, 1)
    rgb = np.stack([np.clip(3 * t, 0, 1), np.clip(3 * t - 1, 0, 1), np.clip(3 * t - 2, 0, 1)], axis=-1)
    rgb[~mask] = 0.12
    return rgb


def sheet(tiles, labels, out, tile_width=640):
    """The tiles (float RGB arrays of one size) side by side, each scaled to `tile_width`, labelled."""
    from PIL import ImageDraw

    h, w = tiles[0].shape[:2]
    th = round(h * tile_width / w)
    img = Image.new("RGB", (tile_width * len(tiles), th), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    for i, (t, label) in enumerate(zip(tiles, labels)):
        tile = Image.fromarray((np.clip(t, 0, 1) * 255 + 0.5).astype(np.uint8)).resize((tile_width, th), Image.LANCZOS)
        img.paste(tile, (i * tile_width, 0))
        draw.rectangle([i * tile_width, 0, i * tile_width + 8 + 7 * len(label), 18], fill=(0, 0, 0))
        draw.text((i * tile_width + 4, 3), label, fill=(255, 255, 255))
    img.save(out)


def sheen_lut(out, n=64, samples=256):
    """E(n.v, r): the directional albedo of the Charlie sheen BRDF (Estevez and Kulla 2017, with their
    fitted visibility), integrated over the hemisphere; u is n.v, v (row) the sheen roughness."""

    def helper(x, ag):
        s = (1 - ag) ** 2
        a, b, c = 21.5473 + (25.3245 - 21.5473) * s, 3.82987 + (3.32435 - 3.82987) * s, 0.19823 + (0.16801 - 0.19823) * s
        d, e = -1.97760 + (-1.27393 + 1.97760) * s, -4.32054 + (-4.85967 + 4.32054) * s
        return a / (1 + b * np.power(x, c)) + d * x + e

    def lam(cos, ag):
        return np.where(np.abs(cos) < 0.5, np.exp(helper(cos, ag)), np.exp(2 * helper(0.5, ag) - helper(1 - cos, ag)))

    # Hemisphere samples (cosine of the polar angle and azimuth), midpoint rule in (cos, phi).
    ct = (np.arange(samples) + 0.5) / samples
    ph = (np.arange(2 * samples) + 0.5) / (2 * samples) * 2 * np.pi
    CT, PH = np.meshgrid(ct, ph, indexing="ij")
    ST = np.sqrt(1 - CT * CT)
    L = np.stack([ST * np.cos(PH), ST * np.sin(PH), CT], axis=-1)
    dw = (1.0 / samples) * (2 * np.pi / (2 * samples))
    table = np.zeros((n, n))
    for j in range(n):
        r = max((j + 0.5) / n, 1e-3)
        ag = r * r
        for i in range(n):
            nv = (i + 0.5) / n
            V = np.array([np.sqrt(1 - nv * nv), 0.0, nv])
            H = L + V
            H /= np.linalg.norm(H, axis=-1, keepdims=True)
            nh = H[..., 2]
            sin2 = np.maximum(1 - nh * nh, 0)
            D = (2 + 1 / ag) * np.power(sin2, 0.5 / ag) / (2 * np.pi)
            vis = np.clip(1 / ((1 + lam(nv, ag) + lam(CT, ag)) * (4 * nv * CT)), 0, 1)
            table[j, i] = np.sum(D * vis * CT) * dw
    img = (np.clip(table, 0, 1) * 255 + 0.5).astype(np.uint8)
    Image.fromarray(np.stack([img, img, img, np.full_like(img, 255)], axis=-1), "RGBA").save(out)


def main(argv):
    if len(argv) == 4 and argv[0] == "compare":
        de, ss, _ = compare(load_rgb(argv[1]), load_rgb(argv[2]), load_mask(argv[3]))
        print(f"dE00 {de:.2f} SSIM {ss:.3f}")
        return 0
    if len(argv) == 2 and argv[0] == "sheen-lut":
        sheen_lut(argv[1])
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
