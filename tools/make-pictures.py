#!/usr/bin/env python3
"""Draws the issue's two pictures for the picture viewer and writes them as 320x200
256-colour PCX files (version 5, run-length coded, 8 bits, one plane, VGA palette at the
end).

  make-pictures.py [--out DIR] [--preview DIR]

--out defaults to issue/pictures beside this script; --preview also writes PNGs (twice
the size) to look at. Both pictures are drawn from code, the same every run.
"""

import argparse
import math
import os
import random
import struct
import zlib

W, H = 320, 200


# ---------------------------------------------------------------- small drawing kit

def clamp(v, lo=0.0, hi=255.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t)


def ramp(stops, t):
    """Colour at t along a list of (position, colour) stops."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0))
    return stops[-1][1]


def smooth(t):
    return t * t * (3 - 2 * t)


class Noise:
    """Value noise on an integer lattice, summed over octaves."""

    def __init__(self, seed):
        rnd = random.Random(seed)
        self.perm = list(range(256))
        rnd.shuffle(self.perm)
        self.vals = [rnd.random() for _ in range(256)]

    def lattice(self, x, y):
        return self.vals[self.perm[(self.perm[x & 255] + y) & 255]]

    def value(self, x, y):
        xi, yi = math.floor(x), math.floor(y)
        fx, fy = smooth(x - xi), smooth(y - yi)
        a = self.lattice(xi, yi)
        b = self.lattice(xi + 1, yi)
        c = self.lattice(xi, yi + 1)
        d = self.lattice(xi + 1, yi + 1)
        return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy

    def fractal(self, x, y, octaves=4):
        total, amp, norm = 0.0, 1.0, 0.0
        for _ in range(octaves):
            total += self.value(x, y) * amp
            norm += amp
            amp *= 0.5
            x, y = x * 2.03, y * 2.03
        return total / norm


class Canvas:
    def __init__(self, fill=(0, 0, 0)):
        self.px = [[fill] * W for _ in range(H)]

    def get(self, x, y):
        return self.px[y][x]

    def blend(self, x, y, colour, alpha=1.0):
        if 0 <= x < W and 0 <= y < H and alpha > 0:
            if alpha >= 1:
                self.px[y][x] = colour
            else:
                self.px[y][x] = mix(self.px[y][x], colour, alpha)

    def add(self, x, y, colour, amount):
        if 0 <= x < W and 0 <= y < H and amount > 0:
            r, g, b = self.px[y][x]
            self.px[y][x] = (r + colour[0] * amount, g + colour[1] * amount, b + colour[2] * amount)

    def polygon(self, points, colour, alpha=1.0):
        """Fills a polygon by scanlines, sampling pixel centres."""
        ys = [p[1] for p in points]
        for y in range(max(0, int(math.floor(min(ys)))), min(H, int(math.ceil(max(ys))) + 1)):
            yc = y + 0.5
            xs = []
            for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
                if (y0 <= yc < y1) or (y1 <= yc < y0):
                    xs.append(x0 + (yc - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(max(0, int(math.ceil(a - 0.5))), min(W, int(math.floor(b - 0.5)) + 1)):
                    self.blend(x, y, colour, alpha)

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        for y in range(max(0, y0), min(H, y1 + 1)):
            for x in range(max(0, x0), min(W, x1 + 1)):
                self.blend(x, y, colour, alpha)

    def line(self, x0, y0, x1, y1, colour, alpha=1.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        done = set()
        for k in range(steps + 1):
            t = k / steps
            p = (int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t)))
            if p not in done:
                done.add(p)
                self.blend(p[0], p[1], colour, alpha)

    def glow(self, cx, cy, radius, colour, strength):
        r = int(radius * 3)
        for y in range(int(cy) - r, int(cy) + r + 1):
            for x in range(int(cx) - r, int(cx) + r + 1):
                d = math.hypot(x - cx, y - cy)
                self.add(x, y, colour, strength * math.exp(-(d / radius) ** 2))


# ---------------------------------------------------------------- Harbor Dusk

def harbor_dusk():
    rnd = random.Random(1994)
    noise = Noise(4)
    horizon = 122
    sun_x, sun_y = 206.0, horizon - 5.0
    c = Canvas()

    sky = [(0.00, (16, 12, 46)), (0.30, (44, 26, 84)), (0.55, (112, 48, 112)),
           (0.78, (214, 92, 86)), (0.92, (246, 150, 74)), (1.00, (255, 196, 110))]
    for y in range(horizon):
        t = y / horizon
        for x in range(W):
            col = ramp(sky, t)
            d = math.hypot((x - sun_x) * 0.55, (y - sun_y) * 1.4)
            warm = math.exp(-d / 55.0) * 0.85
            col = mix(col, (255, 190, 110), warm)
            # Long thin clouds, dark purple with glowing undersides.
            n = noise.fractal(x / 46.0, y / 7.0, 4)
            band = max(0.0, math.sin((y - 30) / 62.0 * math.pi)) if 30 < y < 92 else 0.0
            cloud = clamp((n - 0.52) * 4.0, 0, 1) * band
            if cloud > 0:
                under = clamp((noise.fractal(x / 46.0, (y + 2) / 7.0, 4) - n) * 10 + 0.5, 0, 1)
                lit = mix((92, 40, 92), (255, 140, 90), under * (0.4 + 0.6 * t))
                col = mix(col, lit, cloud * 0.85)
            c.px[y][x] = col
    for _ in range(70):  # the first stars over the dark top of the sky
        x, y = rnd.randrange(W), rnd.randrange(int(horizon * 0.45))
        fade = 1 - y / (horizon * 0.45)
        c.add(x, y, (200, 200, 255), rnd.uniform(0.2, 0.9) * fade)
    for y in range(int(sun_y) - 18, int(sun_y) + 18):
        for x in range(int(sun_x) - 18, int(sun_x) + 18):
            d = math.hypot(x + 0.5 - sun_x, y + 0.5 - sun_y)
            if d < 15.5 and y < horizon:
                c.blend(x, y, mix((255, 246, 210), (255, 170, 80), (d / 15.5) ** 2),
                        clamp(15.5 - d, 0, 1))
    # Distant shore in haze.
    far = [(x, horizon - 2.5 - 5.0 * noise.fractal(x / 30.0, 3.3, 3)) for x in range(0, W + 1, 4)]
    c.polygon([(0, horizon + 0.5)] + far + [(W, horizon + 0.5)], (96, 48, 92), 0.92)

    # The headland on the left, with its lighthouse.
    dark = (24, 14, 36)
    head = [(x, horizon - 1 - 18 * smooth(clamp((86 - x) / 70.0, 0, 1))
             - 2.5 * noise.fractal(x / 9.0, 7.1, 2)) for x in range(0, 96, 3)]
    c.polygon([(0, horizon + 0.5)] + head + [(96, horizon + 0.5)], dark)
    lx, base = 38.0, horizon - 17.0
    c.polygon([(lx - 4, base), (lx - 2.6, base - 28), (lx + 2.6, base - 28), (lx + 4, base)],
              (44, 26, 52))
    for k in range(3):  # stripes
        yy = base - 6 - 8 * k
        c.polygon([(lx - 3.7 + k * 0.4, yy), (lx - 3.4 + k * 0.4, yy - 3),
                   (lx + 3.4 - k * 0.4, yy - 3), (lx + 3.7 - k * 0.4, yy)], (120, 40, 48))
    c.rect(int(lx) - 3, int(base) - 31, int(lx) + 3, int(base) - 29, (30, 18, 40))
    c.rect(int(lx) - 2, int(base) - 34, int(lx) + 2, int(base) - 32, (255, 236, 160))
    c.rect(int(lx) - 1, int(base) - 36, int(lx) + 1, int(base) - 35, (30, 18, 40))
    # The beam sweeps out to sea on the right.
    bx, by = lx, base - 33
    for x in range(int(bx) + 3, 190):
        spread = (x - bx) * 0.10
        for y in range(int(by - spread), int(by + spread * 0.7) + 1):
            off = (y - by) / max(spread, 1)
            c.add(x, y, (255, 230, 170), 0.16 * (1 - abs(off)) * math.exp(-(x - bx) / 80.0))
    c.glow(lx, base - 33, 4.0, (255, 220, 150), 0.9)

    # The harbour town on the right: warehouses, a church spire, a crane, lit windows.
    town = (20, 14, 32)
    x = 228
    while x < W:
        w = rnd.randint(9, 18)
        top = horizon - rnd.randint(8, 22)
        c.rect(x, top, x + w, horizon, town)
        if rnd.random() < 0.5:  # pitched roof
            c.polygon([(x - 0.5, top + 0.5), (x + w / 2 + 0.5, top - 5), (x + w + 1.5, top + 0.5)], town)
        for wy in range(top + 3, horizon - 2, 4):
            for wx in range(x + 2, x + w - 1, 3):
                if rnd.random() < 0.35:
                    c.blend(wx, wy, rnd.choice([(255, 206, 110), (255, 180, 80), (255, 230, 160)]))
        x += w + rnd.randint(0, 3)
    c.polygon([(268, horizon - 20), (271, horizon - 44), (274, horizon - 20)], town)
    c.rect(266, horizon - 22, 276, horizon, town)
    for a, b in [((298, horizon), (298, horizon - 48)), ((298, horizon - 46), (250, horizon - 40)),
                 ((298, horizon - 48), (308, horizon - 42)), ((298, horizon - 48), (270, horizon - 42)),
                 ((252, horizon - 40), (252, horizon - 30))]:
        c.line(a[0], a[1], b[0], b[1], town)
    c.glow(252, horizon - 29, 1.6, (255, 90, 60), 0.9)

    # Gulls.
    for gx, gy, s in [(120, 42, 3.0), (133, 50, 2.2), (146, 38, 2.6)]:
        c.line(gx - s, gy - s * 0.6, gx, gy, (40, 22, 52))
        c.line(gx, gy, gx + s, gy - s * 0.6, (40, 22, 52))

    # The water: the scene above, mirrored with ripples and darkened with depth.
    above = [row[:] for row in c.px[:horizon]]
    for y in range(horizon, H):
        depth = (y - horizon) / (H - horizon)
        for x in range(W):
            wobble = (math.sin(y * 1.3 + x * 0.045) * 1.5 + math.sin(y * 0.37 - x * 0.11)) * (0.5 + 3 * depth)
            sy = int(2 * horizon - y - 1 - depth * 6)
            sx = int(clamp(x + wobble, 0, W - 1))
            col = above[int(clamp(sy, 0, horizon - 1))][sx]
            col = mix(col, (10, 12, 38), 0.30 + 0.45 * depth)
            ripple = math.sin(x * 0.21 + y * y * 0.035) * 0.5 + 0.5
            col = mix(col, (4, 6, 24), 0.18 * ripple * (0.3 + depth))
            # Sun glitter: broken streaks in a widening path under the sun.
            width = 6 + 70 * depth
            dx = abs(x - sun_x) / width
            if dx < 1:
                streak = noise.fractal(x / 5.0, y * 1.7, 2)
                g = (1 - dx * dx) * clamp((streak - 0.5) * 4, 0, 1) * (1 - 0.5 * depth)
                col = mix(col, (255, 214, 140), g)
            c.px[y][x] = col

    # Boats, with their reflections drawn first.
    def sailboat(cx, wl, s, mirrored=False):
        f = -1 if mirrored else 1
        alpha = 0.45 if mirrored else 1.0
        hull = (14, 10, 24)
        pts = [(cx - 12 * s, wl - 3 * s * f), (cx + 13 * s, wl - 3 * s * f),
               (cx + 9 * s, wl + 1.5 * s * f), (cx - 9 * s, wl + 1.5 * s * f)]
        c.polygon(pts, hull, alpha)
        c.line(cx, wl - 3 * s * f, cx, wl - 34 * s * f, hull, alpha)
        c.polygon([(cx + 0.8, wl - 32 * s * f), (cx + 0.8, wl - 5 * s * f), (cx + 13 * s, wl - 5 * s * f)],
                  (120, 56, 72) if not mirrored else (70, 34, 60), alpha)
        c.polygon([(cx - 0.8, wl - 28 * s * f), (cx - 0.8, wl - 6 * s * f), (cx - 10 * s, wl - 6 * s * f)],
                  (70, 30, 58) if not mirrored else (50, 24, 50), alpha)
        if not mirrored:  # the sunset catches the mainsail's edge
            c.line(cx + 1.5, wl - 30 * s, cx + 12 * s, wl - 5.5 * s, (255, 160, 100), 0.6)

    def fishing_boat(cx, wl, mirrored=False):
        f = -1 if mirrored else 1
        alpha = 0.45 if mirrored else 1.0
        hull = (14, 10, 24)
        c.polygon([(cx - 14, wl - 4 * f), (cx + 12, wl - 5 * f), (cx + 9, wl + 1 * f), (cx - 11, wl + 1 * f)],
                  hull, alpha)
        c.polygon([(cx - 8, wl - 4 * f), (cx - 8, wl - 10 * f), (cx - 1, wl - 10 * f), (cx - 1, wl - 4 * f)],
                  hull, alpha)
        c.line(cx + 4, wl - 4 * f, cx + 4, wl - 18 * f, hull, alpha)
        c.line(cx + 4, wl - 17 * f, cx - 10, wl - 6 * f, hull, alpha)
        if mirrored:
            for k in range(8):
                c.add(int(cx - 5 + rnd.uniform(-1.5, 1.5)), int(wl + 4 + k * 2), (255, 190, 90), 0.5 - k * 0.05)
        else:
            c.blend(int(cx - 6), int(wl - 8), (255, 220, 140))
            c.blend(int(cx - 3), int(wl - 8), (255, 200, 110))
            c.glow(cx + 4, wl - 18, 1.4, (255, 210, 120), 0.9)

    sailboat(150, horizon + 30, 1.0, True)
    sailboat(150, horizon + 30, 1.0)
    sailboat(258, horizon + 10, 0.45, True)
    sailboat(258, horizon + 10, 0.45)
    fishing_boat(212, horizon + 50, True)
    fishing_boat(212, horizon + 50)

    # The pier in front: planks on posts, a lamp at its end.
    wood = (12, 8, 20)
    c.polygon([(0, 172), (104, 164), (104, 167), (0, 177)], wood)
    for px_, top in [(8, 174), (30, 172), (52, 170), (74, 168), (96, 166)]:
        c.rect(px_, top, px_ + 2, H, wood)
        for k in range(0, 10, 2):  # posts wobble in the water below
            c.blend(px_ + (k % 4 == 0), H - 1 - k, (30, 20, 44), 0.5)
    c.rect(98, 140, 99, 165, wood)
    c.rect(95, 139, 102, 140, wood)
    c.rect(97, 141, 100, 143, (255, 226, 150))
    c.glow(98.5, 142, 5.0, (255, 190, 100), 0.55)
    for k in range(14):
        c.add(int(98 + rnd.uniform(-2, 2)), 180 + k, (255, 180, 90), 0.45 - k * 0.03)
    return c


# ---------------------------------------------------------------- Glass Comet

def glass_comet():
    rnd = random.Random(404)
    noise = Noise(11)
    c = Canvas()
    head_x, head_y = 236.0, 54.0
    tail_dir = (-0.86, 0.51)  # away from the sun, down to the left

    for y in range(H):
        for x in range(W):
            t = y / H
            col = mix((2, 3, 14), (12, 6, 34), t)
            n1 = noise.fractal(x / 70.0, y / 50.0, 5)
            n2 = noise.fractal(x / 40.0 + 9.3, y / 40.0 + 4.1, 4)
            neb = clamp((n1 - 0.45) * 2.2, 0, 1) ** 2
            col = mix(col, (70, 24, 96), neb * 0.55)
            col = mix(col, (16, 70, 96), clamp((n2 - 0.55) * 2.5, 0, 1) ** 2 * 0.5)
            c.px[y][x] = col

    for _ in range(520):
        x, y = rnd.randrange(W), rnd.randrange(H)
        b = rnd.random() ** 3
        tint = rnd.choice([(255, 255, 255), (190, 210, 255), (255, 230, 190), (210, 240, 255)])
        c.add(x, y, tint, 0.25 + 0.75 * b)
        if b > 0.75:  # the brightest stars sparkle
            for d in (1, 2):
                a = 0.5 / d
                c.add(x + d, y, tint, a)
                c.add(x - d, y, tint, a)
                c.add(x, y + d, tint, a)
                c.add(x, y - d, tint, a)

    # The planet's limb along the bottom, with a thin lit atmosphere.
    px_, py_, pr = 90.0, 560.0, 400.0
    for y in range(130, H):
        for x in range(W):
            d = math.hypot(x - px_, y - py_)
            if d < pr:
                light = clamp((pr - d) / 40.0, 0, 1)
                band = noise.fractal(x / 26.0, y / 4.0, 3)
                col = mix((8, 14, 30), (24, 40, 70), band * 0.6)
                col = mix((60, 150, 190), col, light ** 0.35)
                c.px[y][x] = col
            elif d < pr + 6:
                c.add(x, y, (60, 160, 220), 0.55 * (1 - (d - pr) / 6) ** 2)

    # Two tails: a straight blue ion tail and a broad curved dust tail.
    nx, ny = -tail_dir[1], tail_dir[0]
    for y in range(H):
        for x in range(W):
            rx, ry = x - head_x, y - head_y
            along = rx * tail_dir[0] + ry * tail_dir[1]
            if along <= 0:
                continue
            across = rx * nx + ry * ny
            # Ion tail.
            w = 2.0 + along * 0.035
            ion = math.exp(-(across / w) ** 2) * math.exp(-along / 150.0)
            streak = 0.7 + 0.3 * math.sin(across * 2.1 + along * 0.05)
            c.add(x, y, (90, 170, 255), ion * 0.9 * streak)
            # Dust tail bends away as it goes.
            bend = across + (along ** 1.6) * 0.012
            w2 = 4.0 + along * 0.16
            dust = math.exp(-(bend / w2) ** 2) * math.exp(-along / 120.0)
            ripple = 0.75 + 0.25 * noise.fractal(along / 12.0, bend / 6.0, 3)
            c.add(x, y, (255, 236, 200), dust * 0.85 * ripple)

    # Shards of glass glinting in prism colours along the tails.
    for _ in range(150):
        along = rnd.uniform(8, 210) ** 1.0
        spread = 3 + along * 0.12
        across = rnd.gauss(0, spread) - (along ** 1.6) * 0.012 * rnd.random()
        x = head_x + tail_dir[0] * along + nx * across
        y = head_y + tail_dir[1] * along + ny * across
        hue = rnd.random()
        rgb = hue_colour(hue)
        s = rnd.uniform(1.0, 2.6) * (1 - along / 260)
        a = rnd.uniform(0.0, math.pi)
        pts = [(x + math.cos(a) * s, y + math.sin(a) * s), (x + math.cos(a + 2.3) * s * 0.5, y + math.sin(a + 2.3) * s * 0.5),
               (x - math.cos(a) * s, y - math.sin(a) * s), (x + math.cos(a - 0.9) * s * 0.6, y + math.sin(a - 0.9) * s * 0.6)]
        c.polygon(pts, mix(rgb, (255, 255, 255), 0.35), 0.8 * (1 - along / 240))
        if rnd.random() < 0.25:
            c.glow(x, y, 1.5, rgb, 0.5)

    # The head: a cut-glass body with a prism halo around it.
    c.glow(head_x, head_y, 16, (120, 190, 255), 0.45)
    for y in range(int(head_y) - 16, int(head_y) + 17):
        for x in range(int(head_x) - 16, int(head_x) + 17):
            d = math.hypot(x - head_x, y - head_y)
            if 10.5 < d < 14.5:
                ang = math.atan2(y - head_y, x - head_x)
                rgb = hue_colour((d - 10.5) / 4.0 * 0.8)
                c.add(x, y, rgb, 0.45 * math.sin((d - 10.5) / 4 * math.pi) * (0.6 + 0.4 * math.cos(ang * 3)))
    facets = []
    for k in range(9):
        a = k / 9 * 2 * math.pi + 0.3
        r = 8.5 + (1.2 if k % 2 else -0.6)
        facets.append((head_x + math.cos(a) * r, head_y + math.sin(a) * r))
    for k in range(9):  # facets shaded by their angle to the light
        a0, a1 = facets[k], facets[(k + 1) % 9]
        mid = math.atan2((a0[1] + a1[1]) / 2 - head_y, (a0[0] + a1[0]) / 2 - head_x)
        light = 0.5 + 0.5 * math.cos(mid + 2.3)
        col = mix((40, 110, 170), (230, 250, 255), light)
        c.polygon([(head_x, head_y), a0, a1], col)
    for k in range(9):
        a0, a1 = facets[k], facets[(k + 1) % 9]
        c.line(a0[0], a0[1], a1[0], a1[1], (250, 255, 255), 0.8)
        c.line(head_x, head_y, a0[0], a0[1], (180, 230, 255), 0.5)
    c.glow(head_x - 2, head_y - 2, 2.5, (255, 255, 255), 1.2)
    for d in range(1, 14):  # a four-point glint over the head
        a = 0.8 * (1 - d / 14)
        for dx, dy in ((d, 0), (-d, 0), (0, d), (0, -d)):
            c.add(int(head_x - 2 + dx), int(head_y - 2 + dy), (255, 255, 255), a)

    # A small moon at the upper left.
    mx, my, mr = 52.0, 40.0, 11.0
    for y in range(int(my - mr) - 1, int(my + mr) + 2):
        for x in range(int(mx - mr) - 1, int(mx + mr) + 2):
            d = math.hypot(x + 0.5 - mx, y + 0.5 - my)
            if d < mr:
                lit = clamp(((x - mx) * 0.8 - (y - my) * 0.3) / mr + 0.2, 0, 1)
                crater = noise.fractal(x / 3.0, y / 3.0, 2)
                col = mix((18, 16, 30), (180, 176, 196), lit * (0.75 + 0.25 * crater))
                c.blend(x, y, col, clamp(mr - d, 0, 1))
    return c


def hue_colour(h):
    h = (h % 1.0) * 6
    i = int(h)
    f = h - i
    q, t = 1 - f, f
    r, g, b = [(1, t, 0), (q, 1, 0), (0, 1, t), (0, q, 1), (t, 0, 1), (1, 0, q)][i]
    return (r * 255, g * 255, b * 255)


# ---------------------------------------------------------------- 256 colours

BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def to_vga(canvas):
    """Ordered-dithered 6-bit colours, as the VGA DAC holds them."""
    out = []
    for y in range(H):
        row = []
        for x in range(W):
            d = (BAYER[y & 3][x & 3] + 0.5) / 16 - 0.5
            r, g, b = canvas.px[y][x]
            row.append(tuple(int(clamp(round(clamp(v) * 63 / 255 + d * 0.9), 0, 63)) for v in (r, g, b)))
        out.append(row)
    return out


def median_cut(colours, count):
    """Splits the colour population along its widest channel into `count` boxes."""
    boxes = [list(colours.items())]
    while len(boxes) < count:
        best, spread_best, axis_best = None, -1, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for axis in range(3):
                vals = [c[axis] for c, _ in box]
                spread = (max(vals) - min(vals)) * math.log2(1 + sum(n for _, n in box))
                if spread > spread_best:
                    best, spread_best, axis_best = i, spread, axis
        if best is None:
            break
        box = sorted(boxes.pop(best), key=lambda cn: cn[0][axis_best])
        total = sum(n for _, n in box)
        acc, cut = 0, 1
        for k, (_, n) in enumerate(box):
            acc += n
            if acc >= total / 2:
                cut = max(1, min(len(box) - 1, k + 1))
                break
        boxes += [box[:cut], box[cut:]]
    palette = []
    for box in boxes:
        total = sum(n for _, n in box)
        palette.append(tuple(int(round(sum(c[a] * n for c, n in box) / total)) for a in range(3)))
    while len(palette) < count:
        palette.append((0, 0, 0))
    return palette


def quantise(canvas):
    vga = to_vga(canvas)
    counts = {}
    for row in vga:
        for c in row:
            counts[c] = counts.get(c, 0) + 1
    palette = median_cut(counts, 256)
    palette.sort(key=lambda c: (c[0] * 3 + c[1] * 6 + c[2]))  # dark to light, for tidiness
    nearest = {}
    for c in counts:
        nearest[c] = min(range(256), key=lambda i: (palette[i][0] - c[0]) ** 2 * 3 +
                         (palette[i][1] - c[1]) ** 2 * 4 + (palette[i][2] - c[2]) ** 2 * 2)
    pixels = [[nearest[c] for c in row] for row in vga]
    return pixels, palette


# ---------------------------------------------------------------- files

def pcx_bytes(pixels, palette):
    header = struct.pack('<BBBBHHHHHH', 0x0A, 5, 1, 8, 0, 0, W - 1, H - 1, 320, 200)
    header += bytes(48) + bytes([0, 1]) + struct.pack('<HHHH', W, 1, W, H)
    header += bytes(128 - len(header))
    body = bytearray()
    for row in pixels:
        x = 0
        while x < W:
            v = row[x]
            run = 1
            while x + run < W and row[x + run] == v and run < 63:
                run += 1
            if run > 1 or v >= 0xC0:
                body += bytes([0xC0 | run, v])
            else:
                body.append(v)
            x += run
    pal = bytearray([0x0C])
    for r, g, b in palette:
        pal += bytes([(r << 2) | (r >> 4), (g << 2) | (g >> 4), (b << 2) | (b >> 4)])
    return header + bytes(body) + bytes(pal)


def png_bytes(pixels, palette, scale):
    raw = bytearray()
    for row in pixels:
        line = bytearray([0])
        for v in row:
            r, g, b = palette[v]
            line += bytes([(r << 2) | (r >> 4), (g << 2) | (g >> 4), (b << 2) | (b >> 4)]) * scale
        raw += bytes(line) * scale

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    ihdr = struct.pack('>IIBBBBB', W * scale, H * scale, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description='Draws the issue\'s two pictures.')
    parser.add_argument('--out', default=os.path.join(here, '..', 'issue', 'pictures'))
    parser.add_argument('--preview', help='also write PNG previews here')
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, draw in [('harbor-dusk', harbor_dusk), ('glass-comet', glass_comet)]:
        pixels, palette = quantise(draw())
        with open(os.path.join(args.out, name + '.pcx'), 'wb') as f:
            f.write(pcx_bytes(pixels, palette))
        if args.preview:
            os.makedirs(args.preview, exist_ok=True)
            with open(os.path.join(args.preview, name + '.png'), 'wb') as f:
                f.write(png_bytes(pixels, palette, 2))
        print(name, 'written')


if __name__ == '__main__':
    main()
