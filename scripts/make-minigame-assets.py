#!/usr/bin/env python3
"""Draws and composes the slot machine's content into assets/minigame/: the eight symbol pictures
(named as the game client names the server's prizes), the background, two glow pictures, the
closed and the opened chest, the reel window, the machine's frame, the exit and sound buttons, the
coin and star particles (atlas and two bundles), the music loop and the eight effect clips.

    scripts/make-minigame-assets.py [--out assets/minigame]

Pictures are shapes rasterised with 4 x 4 supersampling and written as RGBA PNGs with zlib; sounds
are synthesised and written as Ogg Vorbis through the system's libsndfile (a build dependency),
called with ctypes. The generated files are committed, so builds never need this script.
"""
import argparse
import ctypes
import ctypes.util
import json
import math
import os
import random
import struct
import zlib

SS = 4  # supersampling per axis


# ---------- pictures ----------

class Canvas:
    """RGBA floats, row 0 at the top; shapes are composited with source-over."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, inside, colour, box=None):
        """inside(x, y) -> coverage weight 0..1 (x, y in pixels, continuous); colour: (r, g, b, a)
        floats 0..1 or a function (x, y) -> that."""
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0.0
                for sy in range(SS):
                    for sx in range(SS):
                        hits += inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS)
                cover = hits / (SS * SS)
                if cover <= 0:
                    continue
                c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                a = c[3] * cover
                p = self.px[y * self.w + x]
                out_a = a + p[3] * (1 - a)
                if out_a > 0:
                    for i in range(3):
                        p[i] = (c[i] * a + p[i] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def png(self):
        def b(v):
            return max(0, min(255, int(round(v * 255))))
        raw = b"".join(b"\0" + bytes(b(v) for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def rgb(hex_text, a=1.0):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0, a)


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def disc(cx, cy, r):
    return lambda x, y: 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0


def ellipse(cx, cy, rx, ry, turn=0.0):
    cs, sn = math.cos(turn), math.sin(turn)

    def inside(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * cs + dy * sn, -dx * sn + dy * cs
        return 1.0 if (u / rx) ** 2 + (v / ry) ** 2 <= 1 else 0.0
    return inside


def round_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= r * r else 0.0
    return inside


def ring(cx, cy, r0, r1):
    return lambda x, y: 1.0 if r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1 else 0.0


def polygon(points):
    def inside(x, y):
        c = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                c = not c
        return 1.0 if c else 0.0
    return inside


def thick_line(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx - x, y0 + t * dy - y
        return 1.0 if px * px + py * py <= (width / 2) ** 2 else 0.0
    return inside


def union(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) if not b(x, y) else 0.0


def star_points(cx, cy, r0, r1, n=5, turn=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r0
        a = turn + i * math.pi / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shaded(c_top, c_bottom, y0, y1):
    return lambda x, y: mix(c_top, c_bottom, (y - y0) / max(1.0, y1 - y0))


OUTLINE = rgb("#2b1838")
S = 128  # symbol size


def symbol_cherry():
    c = Canvas(S, S)
    c.paint(thick_line(44, 80, 70, 26, 6), rgb("#3f7a2a"))
    c.paint(thick_line(88, 84, 70, 26, 6), rgb("#3f7a2a"))
    c.paint(ellipse(82, 28, 18, 8, -0.5), rgb("#5fae3a"))
    for cx, cy in ((42, 88), (86, 92)):
        c.paint(disc(cx, cy, 24), OUTLINE)
        c.paint(disc(cx, cy, 20), shaded(rgb("#ff4d5e"), rgb("#b3122b"), cy - 20, cy + 20))
        c.paint(ellipse(cx - 7, cy - 8, 6, 4, -0.6), rgb("#ffffff", 0.75))
    return c


def heart_shape(cx, cy, s):
    def inside(x, y):
        u, v = (x - cx) / s, -(y - cy) / s
        return 1.0 if (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0 else 0.0
    return inside


def symbol_heart():
    c = Canvas(S, S)
    c.paint(heart_shape(64, 66, 48), OUTLINE)
    c.paint(heart_shape(64, 66, 42), shaded(rgb("#ff7aa8"), rgb("#d61c62"), 26, 110))
    c.paint(ellipse(46, 48, 10, 6, -0.7), rgb("#ffffff", 0.7))
    return c


def symbol_lemon():
    c = Canvas(S, S)
    body = union(ellipse(64, 66, 48, 36, -0.35), ellipse(22, 82, 8, 6, -0.35), ellipse(106, 50, 8, 6, -0.35))
    c.paint(lambda x, y: 1.0 if body(x, y) or ellipse(64, 66, 52, 40, -0.35)(x, y) and False else 0.0, OUTLINE)
    c.paint(union(ellipse(64, 66, 44, 32, -0.35), ellipse(24, 81, 6, 4, -0.35), ellipse(104, 51, 6, 4, -0.35)),
            shaded(rgb("#fff27a"), rgb("#e0b400"), 30, 100))
    c.paint(ellipse(50, 52, 14, 6, -0.35), rgb("#ffffff", 0.6))
    c.paint(ellipse(92, 30, 14, 6, -0.9), rgb("#5fae3a"))
    return c


def symbol_rabbit():
    c = Canvas(S, S)
    for ex in (46, 82):
        c.paint(ellipse(ex, 34, 13, 30, 0.15 if ex < 64 else -0.15), OUTLINE)
        c.paint(ellipse(ex, 34, 9, 26, 0.15 if ex < 64 else -0.15), rgb("#f4f1f8"))
        c.paint(ellipse(ex, 38, 4, 17, 0.15 if ex < 64 else -0.15), rgb("#ff9fc0"))
    c.paint(ellipse(64, 82, 40, 34), OUTLINE)
    c.paint(ellipse(64, 82, 36, 30), shaded(rgb("#ffffff"), rgb("#d8d2e6"), 52, 112))
    for ex in (50, 78):
        c.paint(disc(ex, 78, 5), OUTLINE)
        c.paint(disc(ex + 1.5, 76.5, 1.6), rgb("#ffffff"))
    c.paint(ellipse(64, 90, 5, 3.5), rgb("#ff6f9c"))
    c.paint(ellipse(40, 92, 7, 4), rgb("#ffb3cc", 0.7))
    c.paint(ellipse(88, 92, 7, 4), rgb("#ffb3cc", 0.7))
    return c


def symbol_corvel():
    """The house mascot's crest: a violet gem with a golden rim."""
    c = Canvas(S, S)
    outer = polygon([(64, 10), (112, 46), (64, 120), (16, 46)])
    c.paint(outer, OUTLINE)
    c.paint(polygon([(64, 17), (105, 47), (64, 111), (23, 47)]), shaded(rgb("#c58cff"), rgb("#5a1ea8"), 17, 111))
    c.paint(polygon([(64, 17), (105, 47), (64, 47)]), rgb("#ffffff", 0.22))
    c.paint(polygon([(64, 47), (23, 47), (64, 111)]), rgb("#2a0060", 0.25))
    c.paint(polygon(star_points(64, 52, 6, 15, 4, 0.0)), rgb("#ffe27a"))
    return c


def face(hair, hair_dark, bow):
    c = Canvas(S, S)
    c.paint(disc(64, 70, 46), OUTLINE)
    c.paint(disc(64, 70, 42), shaded(rgb("#ffe2c6"), rgb("#f2b98f"), 28, 112))
    # hair: a cap over the top half with a fringe
    cap = lambda x, y: 1.0 if disc(64, 70, 43)(x, y) and y < 58 + 6 * math.sin((x - 22) / 84 * math.pi * 3) else 0.0
    c.paint(cap, shaded(hair, hair_dark, 26, 64))
    if bow:
        c.paint(polygon([(86, 24), (108, 12), (106, 40)]), rgb("#ff4d8d"))
        c.paint(polygon([(86, 24), (70, 8), (70, 34)]), rgb("#ff4d8d"))
        c.paint(disc(86, 24, 6), rgb("#ffd0e2"))
    for ex in (48, 80):
        c.paint(ellipse(ex, 76, 5, 7), OUTLINE)
        c.paint(disc(ex + 1.5, 73.5, 1.8), rgb("#ffffff"))
    c.paint(lambda x, y: 1.0 if ring(64, 84, 9, 12)(x, y) and y > 86 else 0.0, OUTLINE)
    c.paint(ellipse(38, 90, 7, 4), rgb("#ff9a9a", 0.6))
    c.paint(ellipse(90, 90, 7, 4), rgb("#ff9a9a", 0.6))
    return c


def symbol_seven():
    c = Canvas(S, S)
    seven = polygon([(22, 16), (108, 16), (108, 34), (66, 114), (40, 114), (82, 38), (22, 38)])
    c.paint(lambda x, y: max(seven(x + dx, y + dy) for dx in (-5, 0, 5) for dy in (-5, 0, 5)), OUTLINE)
    c.paint(seven, shaded(rgb("#ff6b3d"), rgb("#c4001d"), 16, 114))
    c.paint(polygon([(26, 20), (104, 20), (103, 26), (26, 26)]), rgb("#ffffff", 0.5))
    return c


def background():
    w, h = 90, 160
    c = Canvas(w, h)
    top, bottom = rgb("#3b1d6e"), rgb("#140a2e")
    c.paint(lambda x, y: 1.0, lambda x, y: mix(top, bottom, y / h))
    # faint diagonal stripes
    c.paint(lambda x, y: 1.0 if int((x + y) / 9) % 2 == 0 else 0.0, rgb("#ffffff", 0.035))
    # a soft light behind the machine
    c.paint(lambda x, y: 1.0, lambda x, y: (1.0, 0.8, 0.5, 0.22 * max(0.0, 1 - math.hypot((x - 45) / 45, (y - 76) / 60))))
    return c


def glow(rays, inner, outer, width):
    size = 192
    c = Canvas(size, size)
    r = size / 2

    def ray_alpha(x, y):
        dx, dy = x - r, y - r
        d = math.hypot(dx, dy) / r
        if d > 1:
            return (1, 1, 1, 0)
        a = math.atan2(dy, dx)
        s = 0.5 + 0.5 * math.cos(a * rays)
        s = max(0.0, (s - (1 - width)) / width)
        fall = (1 - d) ** 1.4
        core = max(0.0, 1 - d * 2.2)
        return mix(outer, inner, core)[:3] + (min(1.0, s * fall + core * 0.8),)
    c.paint(lambda x, y: 1.0, ray_alpha)
    return c


def chest(opened):
    w, h = 176, 160
    c = Canvas(w, h)
    wood, wood_dark, gold, gold_dark = rgb("#a4612a"), rgb("#5e3212"), rgb("#ffd34d"), rgb("#b8860b")
    body_top = 86
    if opened:
        # the lid thrown back, seen from below
        c.paint(round_rect(22, 14, 154, 58, 14), OUTLINE)
        c.paint(round_rect(27, 19, 149, 53, 10), shaded(wood_dark, wood, 19, 53))
        c.paint(round_rect(76, 14, 100, 58, 3), gold_dark)
        # light and coins spilling from the box
        c.paint(polygon([(30, body_top), (146, body_top), (176, 0), (0, 0)]), rgb("#fff4b0", 0.35))
        for i, (cx, cy) in enumerate(((50, 80), (70, 72), (92, 76), (114, 70), (128, 82), (84, 64), (60, 86), (104, 86))):
            c.paint(disc(cx, cy, 13), gold_dark)
            c.paint(disc(cx, cy - 1, 10.5), gold)
            c.paint(ellipse(cx - 3, cy - 5, 4, 2.5), rgb("#ffffff", 0.7))
    else:
        c.paint(polygon([(18, body_top + 2), (158, body_top + 2), (150, 40), (26, 40)]), OUTLINE)
        c.paint(round_rect(18, 26, 158, 92, 30), OUTLINE)
        c.paint(round_rect(23, 31, 153, 90, 26), shaded(wood, wood_dark, 31, 90))
        c.paint(round_rect(76, 26, 100, 92, 3), gold_dark)
        c.paint(round_rect(79, 26, 97, 92, 2), gold)
    c.paint(round_rect(14, body_top, 162, 154, 10), OUTLINE)
    c.paint(round_rect(19, body_top + 5, 157, 149, 7), shaded(wood, wood_dark, body_top, 150))
    for y0 in (body_top + 5, 136):
        c.paint(round_rect(19, y0, 157, y0 + 10, 3), gold_dark)
    c.paint(round_rect(76, body_top, 100, 154, 3), gold_dark)
    c.paint(round_rect(79, body_top, 97, 154, 2), gold)
    if not opened:
        c.paint(round_rect(74, 78, 102, 108, 6), OUTLINE)
        c.paint(round_rect(77, 81, 99, 105, 4), gold)
        c.paint(disc(88, 90, 4), OUTLINE)
        c.paint(polygon([(86, 90), (90, 90), (91, 100), (85, 100)]), OUTLINE)
    return c


def reel_window():
    w, h = 96, 128
    c = Canvas(w, h)
    c.paint(round_rect(0, 0, w, h, 16), shaded(rgb("#fff9ec"), rgb("#e9dcc4"), 0, h))
    # shading towards the top and bottom edges, as on a drum
    c.paint(lambda x, y: 1.0, lambda x, y: (0.25, 0.15, 0.05, 0.35 * abs(y - h / 2) / (h / 2)) if round_rect(0, 0, w, h, 16)(x, y) else (0, 0, 0, 0))
    return c


def machine_frame():
    """A golden frame with a dark face; the reel windows sit on it (sliced: 40-pixel corners)."""
    w, h = 160, 120
    c = Canvas(w, h)
    c.paint(round_rect(0, 0, w, h, 36), rgb("#7a4a00"))
    c.paint(round_rect(4, 4, w - 4, h - 4, 32), shaded(rgb("#ffe27a"), rgb("#d39a1c"), 4, h - 4))
    c.paint(round_rect(14, 14, w - 14, h - 14, 24), rgb("#7a4a00"))
    c.paint(round_rect(17, 17, w - 17, h - 17, 21), shaded(rgb("#4a1f7a"), rgb("#2a0f4a"), 17, h - 17))
    for i in range(8):
        x = 20 + i * (w - 40) / 7
        c.paint(disc(x, 9, 3), rgb("#fff6c2"))
        c.paint(disc(x, h - 9, 3), rgb("#fff6c2"))
    return c


def round_button(draw_icon):
    s = 96
    c = Canvas(s, s)
    c.paint(disc(48, 48, 46), rgb("#1c0d33", 0.85))
    c.paint(ring(48, 48, 41, 46), rgb("#ffd34d"))
    draw_icon(c)
    return c


def icon_close(c):
    c.paint(thick_line(32, 32, 64, 64, 9), rgb("#ffffff"))
    c.paint(thick_line(64, 32, 32, 64, 9), rgb("#ffffff"))


def speaker(c):
    c.paint(polygon([(24, 40), (36, 40), (52, 26), (52, 70), (36, 56), (24, 56)]), rgb("#ffffff"))


def icon_sound_on(c):
    speaker(c)
    for r in (12, 22):
        c.paint(lambda x, y, r=r: 1.0 if ring(52, 48, r - 2.5, r + 2.5)(x, y) and x > 56 and abs(y - 48) < r * 0.75 else 0.0,
                rgb("#ffffff"))


def icon_sound_off(c):
    speaker(c)
    c.paint(thick_line(60, 38, 76, 58, 6), rgb("#ff7a7a"))
    c.paint(thick_line(76, 38, 60, 58, 6), rgb("#ff7a7a"))


def particle_atlas():
    c = Canvas(64, 32)
    # coin at (0, 0, 32, 32)
    c.paint(disc(16, 16, 14), rgb("#a86e00"))
    c.paint(disc(16, 15, 12), shaded(rgb("#fff08a"), rgb("#e8a800"), 3, 27))
    c.paint(ring(16, 15, 7, 9), rgb("#c98a00", 0.8))
    c.paint(ellipse(11, 10, 4, 2.5, -0.6), rgb("#ffffff", 0.8))
    # star at (32, 0, 32, 32)
    c.paint(polygon(star_points(48, 17, 6, 15)), rgb("#ffe9a0"))
    c.paint(polygon(star_points(48, 17, 4, 10)), rgb("#ffffff"))
    return c


ATLAS = {
    "frames": {
        "coin": {"frame": {"x": 0, "y": 0, "w": 32, "h": 32}, "spriteSourceSize": {"w": 32, "h": 32},
                 "sourceSize": {"w": 32, "h": 32}, "pivot": {"x": 0.5, "y": 0.5}},
        "star": {"frame": {"x": 32, "y": 0, "w": 32, "h": 32}, "spriteSourceSize": {"w": 32, "h": 32},
                 "sourceSize": {"w": 32, "h": 32}, "pivot": {"x": 0.5, "y": 0.5}},
    },
    "meta": {"image": "particles.png", "size": {"w": 64, "h": 32}, "format": "RGBA8888", "scale": "1"},
}

# Coins fountain up out of the chest and fall; stars burst outwards once.
COINS = {
    "name": "coins", "maxParticles": 400,
    "emitters": [{
        "id": 1, "name": "coins", "infinite": True,
        "core": {"type": "circle", "params": {"radius": 20, "angle": 1.1, "radial": True}},
        "rotation": -1.5707964,
        "spawnFrequencyMin": 0.05, "spawnFrequencyMax": 0.08, "spawnCountMin": 2, "spawnCountMax": 4,
        "useGravity": True, "gravity": 0.5,
        "particleSettings": {
            "componentType": 0, "componentID": "coin", "componentParams": {"anchorX": 0.5, "anchorY": 0.5},
            "durationMin": 1.8, "durationMax": 2.4,
            "useMotion": True, "moveSpeedMin": 10, "moveSpeedMax": 14,
            "useRotation": True, "rotationSpeedMin": 2, "rotationSpeedMax": 6, "randomRotationDirection": True,
            "randomStartRotation": True,
            "useScale": True, "uniformScale": True, "scaleStartMin": 1.2, "scaleStartMax": 1.8,
            "scaleEndMin": 1.0, "scaleEndMax": 1.4,
            "useAlpha": True, "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0.6, "alphaEndMax": 0.8,
        },
    }],
}

STARS = {
    "name": "stars", "maxParticles": 100,
    "emitters": [{
        "id": 1, "name": "stars", "duration": 0,
        "core": {"type": "ring", "params": {"radius": 30, "angle": 6.2831853, "uniform": True, "radial": True}},
        "spawnCountMin": 16, "spawnCountMax": 17,
        "particleSettings": {
            "componentType": 0, "componentID": "star", "componentParams": {"anchorX": 0.5, "anchorY": 0.5},
            "durationMin": 1.4, "durationMax": 1.8,
            "useMotion": True, "distanceMin": 260, "distanceMax": 380, "distanceEase": "easeOutCubic",
            "useRotation": True, "rotationSpeedMin": 1, "rotationSpeedMax": 3,
            "useScale": True, "uniformScale": True, "scaleIn": True, "scaleInDurationFac": 0.15,
            "scaleStartMin": 1.6, "scaleStartMax": 2.4, "scaleEndMin": 0.4, "scaleEndMax": 0.6,
            "useAlpha": True, "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0,
            "alphaEase": "easeInQuad",
        },
    }],
}


# ---------- sounds ----------

RATE = 22050


def tone(freq, seconds, volume=0.5, shape="sine", attack=0.005, release=0.05, sweep=None):
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if sweep is None else freq + (sweep - freq) * t / seconds
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= min(1.0, (seconds - t) / release) if release > 0 else 1.0
        out.append(v * volume * env)
    return out


def noise(seconds, volume, decay, seed):
    rnd = random.Random(seed)
    n = int(seconds * RATE)
    return [rnd.uniform(-1, 1) * volume * math.exp(-i / RATE / decay) for i in range(n)]


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mixdown(*tracks):
    """tracks: (start seconds, samples)"""
    n = max(int(s * RATE) + len(x) for s, x in tracks)
    out = [0.0] * n
    for s, x in tracks:
        o = int(s * RATE)
        for i, v in enumerate(x):
            out[o + i] += v
    return [max(-1.0, min(1.0, v)) for v in out]


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


def sounds():
    clips = {}
    clips["click001"] = mixdown((0, noise(0.05, 0.5, 0.01, 1)), (0, tone(1400, 0.05, 0.35, "square", 0.001, 0.02)))
    clips["click002"] = mixdown((0, tone(880, 0.08, 0.4, "triangle", 0.001, 0.04)),
                                (0.04, tone(1320, 0.1, 0.35, "triangle", 0.001, 0.06)))
    clips["click003"] = mixdown((0, tone(660, 0.06, 0.35, "square", 0.001, 0.02)),
                                (0.06, tone(990, 0.12, 0.35, "square", 0.001, 0.06)))
    clips["charge001"] = tone(220, 1.6, 0.35, "triangle", 0.05, 0.2, sweep=880)
    clips["win001"] = mixdown(*[(i * 0.12, tone(note(n), 0.3, 0.3, "square", 0.005, 0.1))
                                for i, n in enumerate(["C5", "E5", "G5", "C6"])])
    clips["coins001"] = mixdown(*[(i * 0.07, tone(2000 + 400 * (i % 3), 0.12, 0.25, "sine", 0.001, 0.1))
                                  for i in range(9)])
    clips["chest001"] = mixdown((0, noise(0.25, 0.6, 0.06, 2)), (0, tone(90, 0.3, 0.6, "sine", 0.002, 0.2)),
                                (0.12, tone(1760, 0.3, 0.2, "sine", 0.002, 0.25)))
    clips["win003"] = mixdown(*[(0, tone(note(n), 1.2, 0.22, "triangle", 0.01, 0.6)) for n in ["C5", "E5", "G5", "C6"]])
    # The music: a bright two-bar loop (bass and melody), 4 seconds at 120 bpm.
    beat = 0.5
    melody = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5"]
    bass = ["C3", "C3", "G2", "G2", "A2", "A2", "F2", "G2"]
    tracks = []
    for i, (m, b) in enumerate(zip(melody, bass)):
        tracks.append((i * beat, tone(note(m), beat * 0.9, 0.18, "square", 0.005, 0.08)))
        tracks.append((i * beat, tone(note(b), beat * 0.95, 0.28, "triangle", 0.005, 0.05)))
        tracks.append((i * beat, noise(0.04, 0.12, 0.01, 10 + i)))
    music = mixdown(*tracks)
    clips["music"] = music[:int(len(melody) * beat * RATE)]
    return clips


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def write_ogg(path, samples, quality=0.1):
    lib = ctypes.CDLL(ctypes.util.find_library("sndfile") or "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    info = SfInfo(0, RATE, 1, 0x200000 | 0x0060, 0, 0)
    handle = lib.sf_open(path.encode(), 0x20, ctypes.byref(info))
    if not handle:
        raise SystemExit("libsndfile cannot write Ogg Vorbis to %s" % path)
    lib.sf_command.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
    q = ctypes.c_double(quality)
    lib.sf_command(ctypes.c_void_p(handle), 0x1300, ctypes.byref(q), ctypes.sizeof(q))  # SFC_SET_VBR_ENCODING_QUALITY
    data = (ctypes.c_float * len(samples))(*samples)
    lib.sf_writef_float.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int64]
    lib.sf_writef_float(ctypes.c_void_p(handle), data, len(samples))
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_close(ctypes.c_void_p(handle))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets",
                                                      "minigame"))
    parser.add_argument("--no-sound", action="store_true", help="write the pictures and particles only")
    args = parser.parse_args()
    for sub in ("symbols", "sounds", "particles"):
        os.makedirs(os.path.join(args.out, sub), exist_ok=True)

    def save(rel, canvas):
        with open(os.path.join(args.out, rel), "wb") as f:
            f.write(canvas.png())

    symbols = {"cherry": symbol_cherry, "heart": symbol_heart, "lemon": symbol_lemon, "rabbit": symbol_rabbit,
               "Corvel": symbol_corvel, "kun": lambda: face(rgb("#4a7bff"), rgb("#1d3ea8"), False),
               "chan": lambda: face(rgb("#ff8fc1"), rgb("#c7427e"), True), "seven": symbol_seven}
    for name, draw in symbols.items():
        save("symbols/%s.png" % name, draw())
    save("background.png", background())
    save("glow_rays.png", glow(12, rgb("#fff6c8"), rgb("#ffc640"), 0.55))
    save("glow_soft.png", glow(7, rgb("#ffffff"), rgb("#ff7ad9"), 0.8))
    save("chest_closed.png", chest(False))
    save("chest_opened.png", chest(True))
    save("reel.png", reel_window())
    save("frame.png", machine_frame())
    save("button_exit.png", round_button(icon_close))
    save("button_sound_on.png", round_button(icon_sound_on))
    save("button_sound_off.png", round_button(icon_sound_off))
    save("particles/particles.png", particle_atlas())
    for name, doc in (("particles/particles_atlas.json", ATLAS), ("particles/coins.json", COINS),
                      ("particles/stars.json", STARS)):
        with open(os.path.join(args.out, name), "w") as f:
            json.dump(doc, f, indent=1, sort_keys=True)
            f.write("\n")
    if not args.no_sound:
        for name, samples in sounds().items():
            write_ogg(os.path.join(args.out, "sounds", name + ".ogg"), samples)


if __name__ == "__main__":
    main()
