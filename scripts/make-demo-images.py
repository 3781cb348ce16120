#!/usr/bin/env python3
"""Draws the demo drama's pictures into assets/demo/: the backgrounds and props of its five
scenes, the three people, the season pictures, and the picture atlases of the two skeletons and of
the particles.

    scripts/make-demo-images.py [--out assets/demo]

Everything is drawn at the size a 540 x 960 window shows it (one scene unit, one pixel), shapes
twice as large and scaled down for smooth edges. Needs Pillow and NumPy (python3-pil and
python3-numpy, in scripts/install-deps.sh). The generated files are committed, so builds never need
this script; run it again after changing a picture here.
"""
import argparse
import json
import math
import os
import random

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

SS = 2  # drawn at SS times the size, then scaled down


def rgba(hex_colour, alpha=255):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


class Pic:
    """An RGBA picture drawn at SS times its size; coordinates are in final pixels, y downwards."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.img = Image.new("RGBA", (w * SS, h * SS), fill)

    def _xy(self, pts):
        return [(x * SS, y * SS) for x, y in pts]

    def layer(self):
        return Image.new("RGBA", self.img.size, (0, 0, 0, 0))

    def put(self, layer):
        self.img = Image.alpha_composite(self.img, layer)

    def draw(self, fn):
        """fn(ImageDraw, s) draws on a fresh layer that is then composited (so alpha blends)."""
        lay = self.layer()
        fn(ImageDraw.Draw(lay), SS)
        self.put(lay)

    def poly(self, pts, c):
        self.draw(lambda d, s: d.polygon(self._xy(pts), fill=c))

    def rect(self, x0, y0, x1, y1, c):
        self.draw(lambda d, s: d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=c))

    def rrect(self, x0, y0, x1, y1, r, c):
        self.draw(lambda d, s: d.rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], radius=r * s, fill=c))

    def ellipse(self, x0, y0, x1, y1, c, outline=None, width=0):
        self.draw(lambda d, s: d.ellipse([x0 * s, y0 * s, x1 * s, y1 * s], fill=c, outline=outline, width=width * s))

    def disc(self, cx, cy, r, c):
        self.ellipse(cx - r, cy - r, cx + r, cy + r, c)

    def line(self, pts, c, width):
        self.draw(lambda d, s: d.line(self._xy(pts), fill=c, width=max(1, int(width * s)), joint="curve"))

    def arc(self, box, start, end, c, width):
        x0, y0, x1, y1 = box
        self.draw(lambda d, s: d.arc([x0 * s, y0 * s, x1 * s, y1 * s], start, end, fill=c, width=max(1, int(width * s))))

    def vgradient(self, x0, y0, x1, y1, stops, mask_fn=None):
        """Vertical gradient through stops [(t, colour), ...] in the box."""
        w, h = (x1 - x0) * SS, (y1 - y0) * SS
        t = np.linspace(0, 1, h)[:, None]
        out = np.zeros((h, w, 4), np.float32)
        cols = [(p, np.array(c, np.float32)) for p, c in stops]
        for i in range(len(cols) - 1):
            (p0, c0), (p1, c1) = cols[i], cols[i + 1]
            sel = (t >= p0) & (t <= p1)
            k = np.clip((t - p0) / max(p1 - p0, 1e-6), 0, 1)
            out = np.where(sel[..., None], (c0 + (c1 - c0) * k[..., None]) * np.ones((1, w, 1)), out)
        lay = self.layer()
        lay.paste(Image.fromarray(out.clip(0, 255).astype(np.uint8), "RGBA"), (x0 * SS, y0 * SS))
        self.put(lay)

    def glow(self, cx, cy, r, c, power=2.0):
        """A soft round light: alpha falls off from the centre."""
        size = int(2 * r * SS)
        yy, xx = np.mgrid[0:size, 0:size]
        d = np.sqrt((xx - size / 2) ** 2 + (yy - size / 2) ** 2) / (size / 2)
        a = np.clip(1 - d, 0, 1) ** power * c[3]
        arr = np.zeros((size, size, 4), np.uint8)
        arr[..., 0], arr[..., 1], arr[..., 2] = c[0], c[1], c[2]
        arr[..., 3] = a.astype(np.uint8)
        lay = self.layer()
        lay.paste(Image.fromarray(arr, "RGBA"), (int((cx - r) * SS), int((cy - r) * SS)))
        self.put(lay)

    def grain(self, amount, seed, box=None):
        """Faint noise over the opaque pixels, so that broad fills do not band."""
        rng = np.random.default_rng(seed)
        arr = np.asarray(self.img).astype(np.int16)
        n = rng.integers(-amount, amount + 1, arr.shape[:2], dtype=np.int16)
        if box:
            m = np.zeros(arr.shape[:2], bool)
            m[box[1] * SS:box[3] * SS, box[0] * SS:box[2] * SS] = True
            n = np.where(m, n, 0)
        for i in range(3):
            arr[..., i] = np.clip(arr[..., i] + n, 0, 255)
        self.img = Image.fromarray(arr.astype(np.uint8), "RGBA")

    def blur(self, radius):
        self.img = self.img.filter(ImageFilter.GaussianBlur(radius * SS))

    def final(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img = self.final()
        if all(v == 255 for v in img.getchannel("A").getextrema()):
            img = img.convert("RGB")
        img.save(path, optimize=True)


def write_json(path, value):
    with open(path, "w") as f:
        json.dump(value, f, indent=1)
        f.write("\n")


# ---------- people ----------

def person(path, dress, dress_dark, skin, hair, eyes="#3a2a2a", hat=None, hair_style="long", shawl=None, w=360, h=840):
    """A standing person facing the reader, 360 x 840 (drawn at twice the 180 x 420 scene units)."""
    p = Pic(w, h)
    cx = w / 2
    # legs and shoes
    p.rrect(cx - 52, 700, cx - 14, 815, 14, rgba("#3b3140"))
    p.rrect(cx + 14, 700, cx + 52, 815, 14, rgba("#3b3140"))
    p.rrect(cx - 62, 796, cx - 8, 832, 14, rgba("#2a2228"))
    p.rrect(cx + 8, 796, cx + 62, 832, 14, rgba("#2a2228"))
    # body: a dress or coat widening downwards
    p.poly([(cx - 70, 300), (cx + 70, 300), (cx + 120, 720), (cx - 120, 720)], rgba(dress))
    p.poly([(cx + 20, 300), (cx + 70, 300), (cx + 120, 720), (cx + 50, 720)], rgba(dress_dark))
    p.rrect(cx - 76, 270, cx + 76, 400, 40, rgba(dress))
    # arms
    p.rrect(cx - 112, 300, cx - 66, 590, 22, rgba(dress_dark))
    p.rrect(cx + 66, 300, cx + 112, 590, 22, rgba(dress_dark))
    p.disc(cx - 89, 600, 22, rgba(skin))
    p.disc(cx + 89, 600, 22, rgba(skin))
    if shawl:
        p.poly([(cx - 96, 290), (cx + 96, 290), (cx + 60, 420), (cx, 460), (cx - 60, 420)], rgba(shawl))
    # neck and head
    p.rrect(cx - 20, 220, cx + 20, 290, 8, rgba(skin))
    if hair_style == "long":
        p.rrect(cx - 86, 70, cx + 86, 330, 70, rgba(hair))
    p.ellipse(cx - 72, 60, cx + 72, 240, rgba(skin))
    if hair_style == "long":
        p.draw(lambda d, s: d.chord([(cx - 80) * s, 40 * s, (cx + 80) * s, 210 * s], 180, 360, fill=rgba(hair)))
        p.poly([(cx - 80, 125), (cx - 40, 125), (cx - 70, 200)], rgba(hair))
    elif hair_style == "bun":
        p.disc(cx, 42, 38, rgba(hair))
        p.draw(lambda d, s: d.chord([(cx - 76) * s, 50 * s, (cx + 76) * s, 200 * s], 180, 360, fill=rgba(hair)))
    else:  # short
        p.draw(lambda d, s: d.chord([(cx - 76) * s, 48 * s, (cx + 76) * s, 200 * s], 180, 360, fill=rgba(hair)))
    if hat:
        p.rrect(cx - 70, 14, cx + 70, 100, 16, rgba(hat))
        p.rrect(cx - 104, 88, cx + 104, 110, 10, rgba(hat))
        p.rect(cx - 70, 70, cx + 70, 84, rgba("#8c3b2e"))
    # face
    p.ellipse(cx - 38, 142, cx - 18, 166, rgba(eyes))
    p.ellipse(cx + 18, 142, cx + 38, 166, rgba(eyes))
    p.disc(cx - 25, 150, 4, rgba("#ffffff", 220))
    p.disc(cx + 31, 150, 4, rgba("#ffffff", 220))
    p.disc(cx - 46, 186, 12, rgba("#e88f8f", 90))
    p.disc(cx + 46, 186, 12, rgba("#e88f8f", 90))
    p.arc((cx - 22, 176, cx + 22, 206), 20, 160, rgba("#8a4b4b"), 4)
    p.save(path)


# ---------- scenes ----------

def room(out):
    """The bedroom on a rainy morning: the sky and rooftops behind the window, the room with a
    see-through window, and a curtain and a plant in front."""
    W, H = 810, 1440
    sky = Pic(W, H)
    sky.vgradient(0, 0, W, H, [(0, rgba("#5d6f8c")), (0.55, rgba("#9aa8bb")), (1, rgba("#c9cdd2"))])
    rng = random.Random(3)
    for i in range(9):  # rooftops
        x = -40 + i * 100 + rng.randint(-20, 20)
        top = 560 + rng.randint(-50, 40)
        sky.rect(x, top, x + 110, H, rgba("#4e5a6e"))
        sky.poly([(x - 10, top), (x + 55, top - 60), (x + 120, top)], rgba("#3e4859"))
        for wy in range(top + 40, 900, 70):
            sky.rect(x + 20, wy, x + 42, wy + 30, rgba("#f3d98c", 200 if rng.random() < 0.4 else 40))
            sky.rect(x + 64, wy, x + 86, wy + 30, rgba("#f3d98c", 200 if rng.random() < 0.3 else 40))
    for i in range(5):
        sky.glow(rng.randint(0, W), rng.randint(60, 400), rng.randint(120, 220), rgba("#e6e9ef", 90), 1.5)
    sky.save(f"{out}/images/room-sky.png")

    r = Pic(W, H)
    r.vgradient(0, 0, W, 1050, [(0, rgba("#b88f6e")), (1, rgba("#d9b48c"))])
    for x in range(0, W, 54):  # wallpaper stripes
        r.rect(x, 0, x + 18, 1050, rgba("#ffffff", 22))
    for y in range(40, 1050, 90):
        for x in range(27, W, 108):
            r.disc(x + (y // 90 % 2) * 54, y, 7, rgba("#8d5f48", 60))
    # the window: frame around a see-through pane
    wx0, wy0, wx1, wy1 = 380, 250, 650, 640
    r.rect(wx0 - 26, wy0 - 26, wx1 + 26, wy1 + 40, rgba("#5a3f2e"))
    arr = np.asarray(r.img).copy()
    arr[wy0 * SS:wy1 * SS, wx0 * SS:wx1 * SS, 3] = 0  # cut the pane out
    r.img = Image.fromarray(arr, "RGBA")
    r.rect(wx0, (wy0 + wy1) // 2 - 6, wx1, (wy0 + wy1) // 2 + 6, rgba("#5a3f2e"))
    r.rect((wx0 + wx1) // 2 - 6, wy0, (wx0 + wx1) // 2 + 6, wy1, rgba("#5a3f2e"))
    r.rect(wx0 - 40, wy1 + 30, wx1 + 40, wy1 + 52, rgba("#6b4b36"))  # sill
    # a picture on the wall
    r.rect(90, 330, 250, 470, rgba("#6b4b36"))
    r.rect(102, 342, 238, 458, rgba("#e9dfc8"))
    r.poly([(110, 450), (160, 380), (200, 430), (230, 400), (230, 450)], rgba("#7c9a6c"))
    r.disc(205, 370, 14, rgba("#e8b04f"))
    # floor and skirting
    r.vgradient(0, 1050, W, H, [(0, rgba("#7a5a44")), (1, rgba("#4d382b"))])
    for x in range(-200, W + 200, 90):
        r.line([(x, 1050), (x - 160, H)], rgba("#3e2d22", 90), 3)
    r.rect(0, 1040, W, 1062, rgba("#4a3527"))
    # chest of drawers with a lamp
    r.rect(40, 820, 300, 1070, rgba("#8a6247"))
    r.rect(30, 806, 310, 826, rgba("#6e4c36"))
    for y in (850, 925, 1000):
        r.rrect(58, y, 282, y + 60, 6, rgba("#a0755a"))
        r.disc(170, y + 30, 7, rgba("#e3c27a"))
    r.rect(150, 700, 166, 806, rgba("#5e5a55"))
    r.poly([(110, 700), (206, 700), (186, 620), (130, 620)], rgba("#f0d7a0"))
    r.glow(158, 680, 150, rgba("#ffe6a8", 70), 1.6)
    # a rug
    r.ellipse(160, 1150, 700, 1330, rgba("#8c3b3b"))
    r.ellipse(190, 1170, 670, 1310, rgba("#a85050"))
    r.save(f"{out}/images/room.png")

    f = Pic(300, 1440)  # curtain at the left edge
    f.poly([(0, 0), (240, 0), (200, 300), (250, 700), (180, 1100), (120, 1440), (0, 1440)], rgba("#7b3f52"))
    for x in (40, 100, 160):
        f.line([(x, 0), (x - 20, 500), (x + 10, 1000), (x - 30, 1440)], rgba("#5d2e3e"), 10)
    f.rect(0, 0, 300, 24, rgba("#3f2a20"))
    f.save(f"{out}/images/room-curtain.png")

    plant = Pic(320, 460)
    plant.rrect(90, 300, 230, 460, 20, rgba("#a85f3d"))
    plant.rect(80, 290, 240, 320, rgba("#8c4b2f"))
    rng = random.Random(5)
    for i in range(14):
        a = -math.pi / 2 + (i - 6.5) * 0.22
        x1, y1 = 160 + math.cos(a) * 250, 300 + math.sin(a) * 250
        col = mix(rgba("#3f7d4c"), rgba("#6fae5f"), rng.random())
        plant.line([(160, 300), ((160 + x1) / 2 + rng.randint(-20, 20), (300 + y1) / 2), (x1, y1)], col, 22)
    plant.save(f"{out}/images/room-plant.png")

    letter = Pic(240, 160, rgba("#f4efe1"))
    edge = rgba("#8c7b5a")
    letter.rect(0, 0, 240, 6, edge)
    letter.rect(0, 154, 240, 160, edge)
    letter.rect(0, 0, 6, 160, edge)
    letter.rect(234, 0, 240, 160, edge)
    letter.line([(4, 4), (120, 88), (236, 4)], edge, 6)
    letter.disc(120, 88, 20, rgba("#b33a3a"))
    letter.disc(120, 88, 12, rgba("#cf5a4a"))
    letter.save(f"{out}/images/letter.png")


def market(out):
    W, H = 1080, 1440
    sky = Pic(W, H)
    sky.vgradient(0, 0, W, H, [(0, rgba("#7fb6e6")), (0.6, rgba("#cfe6f2")), (1, rgba("#f6e9cf"))])
    sky.glow(800, 260, 260, rgba("#fff4cf", 200), 1.4)
    sky.disc(800, 260, 60, rgba("#fff8e0"))
    rng = random.Random(7)
    for i in range(7):
        cx, cy = rng.randint(0, W), rng.randint(80, 520)
        for j in range(5):
            sky.ellipse(cx + j * 40 - 100, cy - 30 - (j % 2) * 20, cx + j * 40 - 10, cy + 30, rgba("#ffffff", 200))
    sky.save(f"{out}/images/market-sky.png")

    far = Pic(W, 560)
    colours = ["#d98c6a", "#e7c06b", "#8fb3a8", "#c97a86", "#a1a9d1", "#e3a15c", "#93b874"]
    x = -30
    rng = random.Random(9)
    while x < W:
        wdt = rng.randint(130, 190)
        top = rng.randint(70, 200)
        col = colours[rng.randrange(len(colours))]
        far.rect(x, top, x + wdt, 560, rgba(col))
        far.poly([(x - 14, top), (x + wdt / 2, top - rng.randint(50, 90)), (x + wdt + 14, top)], rgba("#7a4a3a"))
        for wy in range(top + 36, 520, 84):
            for wx in range(x + 22, x + wdt - 34, 52):
                far.rrect(wx, wy, wx + 28, wy + 44, 12, rgba("#4d5d73"))
                far.rect(wx - 4, wy + 44, wx + 32, wy + 49, rgba("#ffffff", 160))
        x += wdt
    far.save(f"{out}/images/market-houses.png")

    st = Pic(W, 760)
    st.vgradient(0, 380, W, 760, [(0, rgba("#b9a58c")), (1, rgba("#8c7a66"))])
    rng = random.Random(11)
    for row, y in enumerate(range(390, 760, 44)):
        for xx in range(-60 + (row % 2) * 40, W, 80):
            st.rrect(xx, y, xx + 72, y + 38, 12, rgba("#a8937a" if rng.random() < 0.5 else "#9b8670"))
    # the flower stall: counter, awning, flower buckets
    st.rect(120, 160, 600, 420, rgba("#7a5236"))
    st.rect(100, 140, 620, 176, rgba("#5d3d28"))
    for i, xx in enumerate(range(100, 620, 65)):
        st.poly([(xx, 0), (xx + 65, 0), (xx + 65, 110), (xx + 32, 140), (xx, 110)], rgba("#d94f4f" if i % 2 == 0 else "#f4ede1"))
    for i, xx in enumerate(range(150, 580, 85)):
        st.rrect(xx, 300, xx + 64, 400, 10, rgba("#6f7f8c"))
        col = ["#e85d75", "#f2c14e", "#b57be0", "#f28f3b", "#ffffff", "#e85d75"][i % 6]
        for k in range(6):
            st.disc(xx + 12 + (k % 3) * 20, 280 - (k // 3) * 22, 14, rgba(col))
            st.line([(xx + 12 + (k % 3) * 20, 290), (xx + 32, 330)], rgba("#4f8a4a"), 4)
    # the fabric stall: rolls of cloth and ribbons
    st.rect(700, 200, 1040, 420, rgba("#6b4a6e"))
    st.rect(680, 180, 1060, 210, rgba("#4d3450"))
    for i, col in enumerate(["#f2d0a4", "#9ad1d4", "#e0a3c8", "#c6e2a8", "#f7f1e3"]):
        st.rrect(720 + i * 64, 230, 770 + i * 64, 400, 18, rgba(col))
    st.save(f"{out}/images/market-street.png")

    fr = Pic(W, 420)  # bunting across the top and a lamp post
    pts = [(x, 60 + 50 * math.sin(x / W * math.pi)) for x in range(0, W + 1, 20)]
    fr.line(pts, rgba("#5b4636"), 4)
    rng = random.Random(13)
    for i in range(0, W, 70):
        y = 60 + 50 * math.sin((i + 35) / W * math.pi)
        col = ["#e85d75", "#f2c14e", "#5fa8d3", "#7dcf86"][i // 70 % 4]
        fr.poly([(i + 10, y), (i + 60, y), (i + 35, y + 64)], rgba(col))
    fr.rect(960, 0, 984, 420, rgba("#33363b"))
    fr.poly([(930, 140), (1014, 140), (996, 60), (948, 60)], rgba("#33363b"))
    fr.rect(944, 70, 1000, 136, rgba("#ffe9a8"))
    fr.save(f"{out}/images/market-front.png")

    rib = Pic(200, 200)
    rib.line([(40, 160), (100, 90), (160, 170)], rgba("#c2185b"), 22)
    rib.ellipse(30, 40, 100, 110, rgba("#d81b60"))
    rib.ellipse(100, 40, 170, 110, rgba("#d81b60"))
    rib.disc(100, 85, 22, rgba("#ad1457"))
    rib.save(f"{out}/images/ribbon.png")


def station(out):
    W, H = 1080, 1440
    sky = Pic(W, H)
    sky.vgradient(0, 0, W, H, [(0, rgba("#23224a")), (0.45, rgba("#6b4a7a")), (0.7, rgba("#e08a6b")), (1, rgba("#f6c98a"))])
    rng = random.Random(17)
    for i in range(160):
        x, y = rng.randint(0, W), rng.randint(0, 600)
        sky.disc(x, y, rng.choice([1, 1, 2, 3]), rgba("#ffffff", rng.randint(90, 230)))
    sky.disc(260, 240, 46, rgba("#fbf3dc"))
    sky.disc(280, 228, 40, rgba("#2a2752"))
    hills = [(0, 1000)] + [(x, 900 + 60 * math.sin(x / 170) + 30 * math.sin(x / 61)) for x in range(0, W + 1, 30)] + [(W, H), (0, H)]
    sky.poly(hills, rgba("#3c2f4f"))
    for i in range(40):
        x = rng.randint(0, W)
        sky.disc(x, rng.randint(960, 1100), 3, rgba("#ffd98a", 220))
    sky.save(f"{out}/images/station-sky.png")

    st = Pic(W, 820)
    st.rect(80, 80, 620, 520, rgba("#8a6f63"))
    st.poly([(50, 90), (350, -10), (650, 90)], rgba("#4e3b3f"))
    st.disc(350, 170, 56, rgba("#f3ead7"))
    st.line([(350, 170), (350, 130)], rgba("#2b2b2b"), 6)
    st.line([(350, 170), (380, 180)], rgba("#2b2b2b"), 6)
    for xx in (140, 460):
        st.rrect(xx, 260, xx + 100, 420, 40, rgba("#ffd98a"))
        st.rect(xx + 46, 260, xx + 54, 420, rgba("#6b5249"))
    st.rrect(280, 300, 420, 520, 60, rgba("#5b3f37"))
    st.vgradient(0, 520, W, 820, [(0, rgba("#6f6770")), (1, rgba("#4a444c"))])
    st.rect(0, 520, W, 548, rgba("#e9d9a6"))
    for x in range(0, W, 120):
        st.rect(x, 560, x + 100, 574, rgba("#3b363d"))
    st.rect(760, 380, 800, 700, rgba("#2e2b30"))  # a bench
    st.rrect(700, 440, 1000, 470, 10, rgba("#7a5236"))
    st.rrect(700, 500, 1000, 530, 10, rgba("#7a5236"))
    st.rect(720, 530, 740, 600, rgba("#2e2b30"))
    st.rect(960, 530, 980, 600, rgba("#2e2b30"))
    st.save(f"{out}/images/station.png")

    tr = Pic(1000, 420)
    tr.rrect(0, 20, 1000, 360, 40, rgba("#2f5d50"))
    tr.rect(0, 250, 1000, 276, rgba("#e0b44c"))
    for x in range(60, 960, 150):
        tr.rrect(x, 70, x + 110, 200, 18, rgba("#ffe3a0"))
        tr.rect(x + 10, 80, x + 100, 190, rgba("#ffd070"))
    for x in (150, 420, 580, 850):
        tr.disc(x, 370, 46, rgba("#222222"))
        tr.disc(x, 370, 18, rgba("#777777"))
    tr.save(f"{out}/images/train.png")

    lamp = Pic(400, 400)
    lamp.glow(200, 200, 200, rgba("#ffd98a", 255), 1.8)
    lamp.save(f"{out}/images/lamp-glow.png")

    # the compartment on the night train, its window looking onto hills that scroll past
    cab = Pic(810, 1440)
    cab.vgradient(0, 0, 810, 1440, [(0, rgba("#5b3a33")), (1, rgba("#3a2521"))])
    cab.rrect(120, 220, 690, 700, 50, rgba("#2a1a17"))
    arr = np.asarray(cab.img).copy()
    y0, y1, x0, x1 = 250 * SS, 670 * SS, 150 * SS, 660 * SS
    arr[y0:y1, x0:x1, 3] = 0
    cab.img = Image.fromarray(arr, "RGBA")
    cab.rect(100, 690, 710, 730, rgba("#7a5236"))
    cab.rrect(60, 880, 750, 1300, 40, rgba("#7b2f3a"))
    cab.rrect(90, 900, 720, 1010, 30, rgba("#963c48"))
    cab.glow(405, 120, 220, rgba("#ffdf9e", 110), 1.5)
    cab.save(f"{out}/images/train-inside.png")

    night = Pic(1024, 512)  # the view that scrolls; wraps around at its sides
    night.vgradient(0, 0, 1024, 512, [(0, rgba("#1c1d3d")), (1, rgba("#3d3565"))])
    rng = random.Random(19)
    for i in range(60):
        night.disc(rng.randint(0, 1023), rng.randint(0, 250), rng.choice([1, 2]), rgba("#ffffff", 200))
    pts = [(x, 330 + 40 * math.sin(x / 1024 * 2 * math.pi * 3) + 20 * math.sin(x / 1024 * 2 * math.pi * 7)) for x in range(0, 1025, 16)]
    night.poly(pts + [(1024, 512), (0, 512)], rgba("#251f3a"))
    for i in range(12):
        x = rng.randint(20, 1000)
        night.disc(x, rng.randint(380, 470), 4, rgba("#ffd98a"))
    night.save(f"{out}/images/night-hills.png")


def sea(out):
    W, H = 810, 1440
    sky = Pic(W, H)
    sky.vgradient(0, 0, W, H, [(0, rgba("#5aa0d8")), (0.5, rgba("#a9d3ef")), (1, rgba("#eaf4f6"))])
    rng = random.Random(23)
    for i in range(6):
        cx, cy = rng.randint(0, W), rng.randint(80, 500)
        for j in range(4):
            sky.ellipse(cx + j * 46 - 90, cy - 26 - (j % 2) * 18, cx + j * 46, cy + 26, rgba("#ffffff", 220))
    sky.vgradient(0, 600, W, H, [(0, rgba("#2f6fa8")), (1, rgba("#4d93c8"))])  # the sea, until its video plays
    sky.save(f"{out}/images/sea-sky.png")

    land = Pic(W, 1100)  # a cliff with the lighthouse on the right, grass, a path
    land.poly([(330, 560), (420, 470), (560, 440), (W, 430), (W, 1100), (250, 1100), (300, 800)], rgba("#7d6a58"))
    land.poly([(330, 560), (420, 470), (560, 440), (W, 430), (W, 500), (560, 510), (430, 540)], rgba("#6e9a4f"))
    land.poly([(250, 1100), (300, 800), (330, 560), (380, 600), (340, 1100)], rgba("#5d4c40"))
    for i in range(16):
        x = rng.randint(360, W)
        land.line([(x, 520), (x + rng.randint(-30, 30), 700 + rng.randint(0, 300))], rgba("#5d4c40", 120), 4)
    # the grassy ledge in front, where people stand
    land.poly([(0, 930)] + [(x, 900 + 18 * math.sin(x / 60)) for x in range(0, W + 1, 30)] + [(W, 1100), (0, 1100)], rgba("#7fae5c"))
    land.poly([(0, 1000)] + [(x, 985 + 10 * math.sin(x / 45 + 1)) for x in range(0, W + 1, 30)] + [(W, 1100), (0, 1100)], rgba("#6b9a4d"))
    for i in range(40):
        x = rng.randint(0, W)
        land.line([(x, 960), (x + rng.randint(-8, 8), 930)], rgba("#4f7d3a"), 3)
    tx = 620
    land.poly([(tx - 50, 450), (tx + 50, 450), (tx + 34, 120), (tx - 34, 120)], rgba("#f4f1ea"))
    for y in (180, 300, 400):
        land.poly([(tx - 40 - (y - 120) * 0.05, y), (tx + 40 + (y - 120) * 0.05, y), (tx + 42 + (y - 80) * 0.05, y + 40), (tx - 42 - (y - 80) * 0.05, y + 40)], rgba("#c8423a"))
    land.rect(tx - 46, 90, tx + 46, 124, rgba("#3f4b55"))
    land.rect(tx - 32, 40, tx + 32, 92, rgba("#ffe9a8"))
    land.poly([(tx - 44, 42), (tx, 0), (tx + 44, 42)], rgba("#c8423a"))
    land.rrect(tx - 14, 380, tx + 14, 450, 10, rgba("#5b3f37"))
    land.save(f"{out}/images/sea-cliff.png")

    lamp = Pic(810, 1440)  # the lamp room at dawn: round windows around the great lens
    lamp.vgradient(0, 0, 810, 1440, [(0, rgba("#f7c6a3")), (0.5, rgba("#fde3c0")), (1, rgba("#fff5e3"))])
    lamp.glow(405, 620, 420, rgba("#fff1b8", 160), 1.2)
    for x in range(0, 811, 135):
        lamp.rect(x - 10, 0, x + 10, 1100, rgba("#3f4b55"))
    lamp.rect(0, 1040, 810, 1440, rgba("#3f4b55"))
    lamp.rect(0, 1030, 810, 1060, rgba("#2c353d"))
    for x in range(30, 810, 60):
        lamp.rect(x, 1060, x + 12, 1440, rgba("#56636e"))
    lamp.save(f"{out}/images/lamp-room.png")

    lens = Pic(420, 520)
    lens.rrect(40, 20, 380, 500, 80, rgba("#d9f1f5", 210))
    for y in range(60, 480, 40):
        lens.rect(50, y, 370, y + 8, rgba("#ffffff", 160))
    lens.disc(210, 260, 70, rgba("#fff8d6"))
    lens.rect(120, 480, 300, 520, rgba("#3f4b55"))
    lens.save(f"{out}/images/lens.png")


def seasons(out):
    for name, top, bottom, sun in (("season1", "#7fb6e6", "#f6e9cf", "#fff4cf"), ("season2", "#f7c6a3", "#5aa0d8", "#fff8e0")):
        p = Pic(512, 288)
        p.vgradient(0, 0, 512, 288, [(0, rgba(top)), (1, rgba(bottom))])
        p.glow(380, 110, 120, rgba(sun, 220), 1.3)
        p.disc(380, 110, 34, rgba("#fffdf3"))
        if name == "season1":
            for i, x in enumerate(range(0, 512, 74)):
                p.rect(x, 160 - (i % 3) * 20, x + 70, 288, rgba(["#d98c6a", "#e7c06b", "#8fb3a8"][i % 3]))
        else:
            p.rect(0, 200, 512, 288, rgba("#3a78b5"))
            p.poly([(300, 288), (330, 190), (512, 180), (512, 288)], rgba("#7d6a58"))
            p.poly([(420, 190), (450, 190), (444, 80), (426, 80)], rgba("#f4f1ea"))
        p.save(f"{out}/images/{name}.png")


def banners(out):
    """The cross-promotion pictures of two other dramas (600 x 800), titled in DejaVu Sans."""
    font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    for name, title, top, bottom, accent in (("banner-clockmaker", "The Clockmaker's\nDaughter", "#3b2f4a", "#b07a4f", "#f2c14e"),
                                             ("banner-harbour", "Winter\nHarbour", "#1f3b5b", "#9fc3dc", "#ffffff")):
        p = Pic(600, 800)
        p.vgradient(0, 0, 600, 800, [(0, rgba(top)), (1, rgba(bottom))])
        if name == "banner-clockmaker":
            p.disc(300, 330, 170, rgba("#f3ead7"))
            p.disc(300, 330, 150, rgba("#fbf6ea"))
            for i in range(12):
                a = i * math.pi / 6
                p.line([(300 + 128 * math.cos(a), 330 + 128 * math.sin(a)), (300 + 142 * math.cos(a), 330 + 142 * math.sin(a))],
                       rgba("#3b2f4a"), 8)
            p.line([(300, 330), (300, 220)], rgba("#3b2f4a"), 12)
            p.line([(300, 330), (380, 370)], rgba("#3b2f4a"), 10)
        else:
            for i in range(7):
                x = 40 + i * 80
                p.rect(x, 300 - (i % 3) * 40, x + 70, 560, rgba("#2c4d6e"))
                p.poly([(x - 6, 300 - (i % 3) * 40), (x + 35, 250 - (i % 3) * 40), (x + 76, 300 - (i % 3) * 40)], rgba("#e8eef3"))
            p.rect(0, 560, 600, 800, rgba("#2a557e"))
            rng = random.Random(29)
            for i in range(90):
                p.disc(rng.randint(0, 600), rng.randint(0, 560), rng.choice([2, 3, 4]), rgba("#ffffff", 220))
        font = ImageFont.truetype(font_path, 52 * SS)
        p.draw(lambda d, s: d.multiline_text((300 * s, 640 * s), title, font=font, fill=rgba(accent), anchor="mm",
                                             align="center", spacing=10 * s))
        p.save(f"{out}/images/{name}.png")


# ---------- skeleton atlases ----------

def pack(parts, w, h):
    """Places parts [(name, Pic)] left to right in rows; returns the sheet and name -> (x, y, w, h)."""
    sheet = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    where, x, y, row = {}, 2, 2, 0
    for name, pic in parts:
        img = pic.final()
        if x + img.width + 2 > w:
            x, y, row = 2, y + row + 2, 0
        sheet.paste(img, (x, y))
        where[name] = (x, y, img.width, img.height)
        x += img.width + 2
        row = max(row, img.height)
    assert y + row <= h, "atlas too small"
    return sheet, where


def cat(out):
    """The market cat: a DragonBones armature (body, head, two eye displays, tail in two bones)
    with an idle loop, a tail wag and a blink."""
    def part(w, h, fn):
        p = Pic(w, h)
        fn(p)
        return p
    fur, dark = rgba("#e39a4c"), rgba("#b8702f")
    body = part(150, 110, lambda p: (p.ellipse(0, 0, 150, 110, fur), p.ellipse(30, 40, 120, 110, rgba("#f6d3a4"))))
    def head_fn(p):
        p.poly([(12, 40), (24, 0), (52, 30)], dark)
        p.poly([(88, 30), (116, 0), (128, 40)], dark)
        p.ellipse(4, 16, 136, 116, fur)
        p.ellipse(44, 66, 96, 110, rgba("#f6d3a4"))
        p.poly([(62, 72), (78, 72), (70, 82)], rgba("#c4606a"))
    head = part(140, 120, head_fn)
    eyes_open = part(80, 30, lambda p: (p.ellipse(0, 0, 28, 30, rgba("#2f3b2a")), p.ellipse(52, 0, 80, 30, rgba("#2f3b2a")),
                                        p.disc(9, 9, 5, rgba("#ffffff")), p.disc(61, 9, 5, rgba("#ffffff"))))
    eyes_shut = part(80, 30, lambda p: (p.arc((0, 0, 28, 24), 20, 160, rgba("#2f3b2a"), 4), p.arc((52, 0, 80, 24), 20, 160, rgba("#2f3b2a"), 4)))
    tail1 = part(90, 30, lambda p: p.rrect(0, 0, 90, 30, 15, fur))
    tail2 = part(80, 28, lambda p: (p.rrect(0, 0, 80, 28, 14, fur), p.rrect(44, 0, 80, 28, 14, dark)))
    sheet, where = pack([("body", body), ("head", head), ("eyes_open", eyes_open), ("eyes_shut", eyes_shut),
                         ("tail1", tail1), ("tail2", tail2)], 512, 256)
    os.makedirs(f"{out}/skeletons", exist_ok=True)
    sheet.save(f"{out}/skeletons/cat_tex.png", optimize=True)
    tex = {"imagePath": "skeletons/cat_tex.png", "name": "cat", "width": 512, "height": 256,
           "SubTexture": [{"name": n, "x": x, "y": y, "width": w, "height": h} for n, (x, y, w, h) in where.items()]}
    write_json(f"{out}/skeletons/cat_tex.json", tex)
    # y points down; the armature stands on its origin, one unit a scene unit
    ske = {
        "frameRate": 24, "name": "cat", "version": "5.5", "compatibleVersion": "5.5",
        "armature": [{
            "type": "Armature", "frameRate": 24, "name": "cat",
            "bone": [
                {"name": "root"},
                {"name": "body", "parent": "root", "transform": {"y": -55}},
                {"name": "head", "parent": "body", "transform": {"x": -48, "y": -62}},
                {"name": "tail1", "parent": "body", "length": 80, "transform": {"x": 62, "y": 18, "skX": -70, "skY": -70}},
                {"name": "tail2", "parent": "tail1", "length": 70, "transform": {"x": 80, "skX": -25, "skY": -25}},
            ],
            "slot": [
                {"name": "tail1", "parent": "tail1"},
                {"name": "tail2", "parent": "tail2"},
                {"name": "body", "parent": "body"},
                {"name": "head", "parent": "head"},
                {"name": "eyes", "parent": "head"},
            ],
            "skin": [{"name": "", "slot": [
                {"name": "tail1", "display": [{"name": "tail1", "transform": {"x": 42}}]},
                {"name": "tail2", "display": [{"name": "tail2", "transform": {"x": 36}}]},
                {"name": "body", "display": [{"name": "body"}]},
                {"name": "head", "display": [{"name": "head"}]},
                {"name": "eyes", "display": [{"name": "eyes_open", "transform": {"y": -16}},
                                             {"name": "eyes_shut", "transform": {"y": -18}}]},
            ]}],
            "animation": [
                {"name": "idle", "duration": 48, "playTimes": 0,
                 "bone": [
                     {"name": "body", "scaleFrame": [
                         {"duration": 24, "tweenEasing": 0, "x": 1, "y": 1},
                         {"duration": 24, "tweenEasing": 0, "x": 1.03, "y": 0.97},
                         {"duration": 0, "x": 1, "y": 1}]},
                     {"name": "head", "rotateFrame": [
                         {"duration": 24, "tweenEasing": 0, "rotate": 0},
                         {"duration": 24, "tweenEasing": 0, "rotate": 6},
                         {"duration": 0, "rotate": 0}]},
                     {"name": "tail1", "rotateFrame": [
                         {"duration": 24, "tweenEasing": 0, "rotate": 0},
                         {"duration": 24, "tweenEasing": 0, "rotate": 14},
                         {"duration": 0, "rotate": 0}]},
                     {"name": "tail2", "rotateFrame": [
                         {"duration": 24, "tweenEasing": 0, "rotate": -10},
                         {"duration": 24, "tweenEasing": 0, "rotate": 24},
                         {"duration": 0, "rotate": -10}]},
                 ],
                 "slot": [{"name": "eyes", "displayFrame": [
                     {"duration": 40, "value": 0}, {"duration": 4, "value": 1}, {"duration": 4, "value": 0}]}]},
                {"name": "wag", "duration": 12, "playTimes": 0,
                 "bone": [
                     {"name": "tail1", "rotateFrame": [
                         {"duration": 6, "tweenEasing": 0, "rotate": -20},
                         {"duration": 6, "tweenEasing": 0, "rotate": 25},
                         {"duration": 0, "rotate": -20}]},
                     {"name": "tail2", "rotateFrame": [
                         {"duration": 6, "tweenEasing": 0, "rotate": 30},
                         {"duration": 6, "tweenEasing": 0, "rotate": -30},
                         {"duration": 0, "rotate": 30}]},
                     {"name": "head", "rotateFrame": [
                         {"duration": 6, "tweenEasing": 0, "rotate": -8},
                         {"duration": 6, "tweenEasing": 0, "rotate": 8},
                         {"duration": 0, "rotate": -8}]},
                 ]},
            ],
            "defaultActions": [{"gotoAndPlay": "idle"}],
        }],
    }
    write_json(f"{out}/skeletons/cat_ske.json", ske)


def gull(out):
    """The sea gull: a Spine skeleton (body, head, two wings) with a flapping loop and a glide."""
    def part(w, h, fn):
        p = Pic(w, h)
        fn(p)
        return p
    white, grey = rgba("#f7f7f2"), rgba("#9aa3ab")
    body = part(120, 56, lambda p: (p.ellipse(0, 6, 120, 56, white), p.poly([(0, 30), (-1, 14), (24, 24)], grey)))
    head = part(56, 50, lambda p: (p.ellipse(0, 0, 46, 44, white), p.poly([(40, 18), (56, 24), (40, 30)], rgba("#f2b134")),
                                   p.disc(30, 16, 4, rgba("#222222"))))
    wing = part(130, 44, lambda p: (p.poly([(0, 22), (30, 0), (130, 10), (100, 30), (20, 44)], white),
                                    p.poly([(90, 6), (130, 10), (100, 30), (80, 26)], grey)))
    sheet, where = pack([("body", body), ("head", head), ("wing", wing)], 256, 128)
    os.makedirs(f"{out}/skeletons", exist_ok=True)
    sheet.save(f"{out}/skeletons/gull.png", optimize=True)
    lines = ["gull.png", "size: 256, 128", "filter: Linear, Linear", "pma: false"]
    for n, (x, y, w, h) in where.items():
        lines += [n, f"bounds: {x}, {y}, {w}, {h}"]
    with open(f"{out}/skeletons/gull.atlas", "w") as f:
        f.write("\n".join(lines) + "\n")
    # y points up; the skeleton's origin is the middle of its body
    def wing_keys(phase):
        keys = []
        for i in range(5):
            t = i * 0.15
            keys.append({"time": round(t, 2), "value": 30 if (i + phase) % 2 == 0 else -80})
        keys[-1]["value"] = keys[0]["value"]
        return keys
    skel = {
        "skeleton": {"hash": "made-by-make-demo-images", "spine": "4.1.24", "x": -130, "y": -60, "width": 260, "height": 160},
        "bones": [
            {"name": "root"},
            {"name": "body", "parent": "root"},
            {"name": "head", "parent": "body", "x": 56, "y": 12},
            {"name": "wing_back", "parent": "body", "x": -6, "y": 12, "rotation": 70, "length": 120},
            {"name": "wing_front", "parent": "body", "x": 6, "y": 8, "rotation": 60, "length": 120},
        ],
        "slots": [
            {"name": "wing_back", "bone": "wing_back", "color": "d8dde2ff", "attachment": "wing"},
            {"name": "body", "bone": "body", "attachment": "body"},
            {"name": "head", "bone": "head", "attachment": "head"},
            {"name": "wing_front", "bone": "wing_front", "attachment": "wing"},
        ],
        "skins": [{"name": "default", "attachments": {
            "wing_back": {"wing": {"x": 56, "y": 4, "width": 130, "height": 44}},
            "body": {"body": {"width": 120, "height": 56}},
            "head": {"head": {"width": 56, "height": 50}},
            "wing_front": {"wing": {"x": 56, "y": -4, "width": 130, "height": 44}},
        }}],
        "animations": {
            "fly": {"bones": {
                "wing_back": {"rotate": wing_keys(1)},
                "wing_front": {"rotate": wing_keys(0)},
                "body": {"translate": [{"y": 0}, {"time": 0.3, "y": 8}, {"time": 0.6, "y": 0}]},
            }},
            "glide": {"bones": {
                "wing_back": {"rotate": [{"value": 8}, {"time": 1, "value": 14}, {"time": 2, "value": 8}]},
                "wing_front": {"rotate": [{"value": -8}, {"time": 1, "value": -14}, {"time": 2, "value": -8}]},
                "head": {"rotate": [{"value": 0}, {"time": 1, "value": 8}, {"time": 2, "value": 0}]},
            }},
        },
    }
    write_json(f"{out}/skeletons/gull.json", skel)


def sparks(out):
    """The particles' atlas: a petal, a rain streak, a drop of spray and a sparkle."""
    petal = Pic(32, 32)
    petal.ellipse(4, 8, 28, 24, rgba("#ffffff"))
    streak = Pic(8, 32)
    streak.rrect(2, 0, 6, 32, 2, rgba("#ffffff", 200))
    drop = Pic(24, 24)
    drop.glow(12, 12, 12, rgba("#ffffff", 255), 1.2)
    star = Pic(32, 32)
    star.poly([(16, 0), (19, 13), (32, 16), (19, 19), (16, 32), (13, 19), (0, 16), (13, 13)], rgba("#ffffff"))
    sheet, where = pack([("petal", petal), ("streak", streak), ("drop", drop), ("star", star)], 128, 64)
    os.makedirs(f"{out}/particles", exist_ok=True)
    sheet.save(f"{out}/particles/sparks.png", optimize=True)
    frames = {}
    for n, (x, y, w, h) in where.items():
        frames[n] = {"frame": {"x": x, "y": y, "w": w, "h": h}, "rotated": False, "trimmed": False,
                     "spriteSourceSize": {"x": 0, "y": 0, "w": w, "h": h}, "sourceSize": {"w": w, "h": h},
                     "pivot": {"x": 0.5, "y": 0.5}}
    atlas = {"frames": frames, "meta": {"image": "particles/sparks.png", "size": {"w": 128, "h": 64},
                                        "format": "RGBA8888", "version": "1.0", "scale": "1"}}
    write_json(f"{out}/particles/sparks_atlas.json", atlas)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "demo"))
    args = ap.parse_args()
    out = os.path.normpath(args.out)
    os.makedirs(f"{out}/images", exist_ok=True)
    person(f"{out}/images/mira.png", "#2f5d8a", "#24496e", "#f1c9a5", "#4a2c1a")
    person(f"{out}/images/tom.png", "#6b3b2b", "#542d20", "#e3b48f", "#222222", hat="#2b2b2b", hair_style="short")
    person(f"{out}/images/ada.png", "#4f6b4a", "#3d5439", "#efcfb3", "#d9d9d9", hair_style="bun", shawl="#8e5b8c")
    room(out)
    market(out)
    station(out)
    sea(out)
    seasons(out)
    banners(out)
    cat(out)
    gull(out)
    sparks(out)


if __name__ == "__main__":
    main()
