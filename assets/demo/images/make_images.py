#!/usr/bin/env python3
"""Draws the demo chapter's pictures (small RGBA PNGs) into this folder: a room, two people and a
letter. Plain Python (zlib) so that anyone can redraw them: python3 make_images.py"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Picture:
    """RGBA pixels, row 0 at the top (as a PNG stores them)."""

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            a = c[3] / 255.0
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = round(c[i] * a + p[i] * (1 - a))
            p[3] = max(p[3], c[3])

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.put(x, y, c)

    def round_rect(self, x0, y0, x1, y1, r, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx = min(max(x, x0 + r), x1 - 1 - r)
                cy = min(max(y, y0 + r), y1 - 1 - r)
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def disc(self, cx, cy, r, c):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def line(self, x0, y0, x1, y1, width, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            self.disc(int(round(x)), int(round(y)), width // 2, c)

    def save(self, name):
        rows = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                        for y in range(self.h))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
               chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(png)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def room():
    p = Picture(270, 480)
    top, bottom = (106, 127, 160, 255), (201, 184, 154, 255)
    for y in range(360):
        p.rect(0, y, 270, y + 1, mix(top, bottom, y / 360))
    p.rect(0, 360, 270, 480, (91, 70, 54, 255))           # floor
    p.rect(0, 356, 270, 362, (60, 46, 36, 255))           # skirting
    p.rect(146, 66, 244, 194, (59, 47, 38, 255))          # window frame
    p.rect(150, 70, 240, 190, (143, 179, 217, 255))       # sky
    p.disc(212, 98, 14, (250, 236, 190, 255))             # a pale sun
    p.rect(193, 70, 197, 190, (59, 47, 38, 255))
    p.rect(150, 128, 240, 132, (59, 47, 38, 255))
    p.rect(20, 300, 120, 362, (122, 92, 68, 255))         # a chest of drawers
    p.rect(26, 310, 114, 330, (140, 108, 80, 255))
    p.rect(26, 336, 114, 356, (140, 108, 80, 255))
    p.save("room.png")


def person(name, body, skin, hair, hat):
    p = Picture(90, 220)
    p.round_rect(10, 90, 80, 220, 18, body)
    p.disc(45, 50, 32, skin)
    if hat:
        p.rect(12, 10, 78, 30, hair)
        p.rect(4, 26, 86, 32, hair)
    else:
        for y in range(14, 46):
            for x in range(12, 79):
                if (x - 45) ** 2 + (y - 46) ** 2 <= 34 * 34 and y < 36:
                    p.put(x, y, hair)
    p.disc(34, 54, 3, (40, 30, 30, 255))
    p.disc(56, 54, 3, (40, 30, 30, 255))
    p.save(name)


def letter():
    p = Picture(60, 40, (244, 239, 225, 255))
    edge = (140, 123, 90, 255)
    p.rect(0, 0, 60, 2, edge)
    p.rect(0, 38, 60, 40, edge)
    p.rect(0, 0, 2, 40, edge)
    p.rect(58, 0, 60, 40, edge)
    p.line(1, 1, 30, 22, 2, edge)
    p.line(58, 1, 30, 22, 2, edge)
    p.disc(30, 22, 5, (179, 58, 58, 255))
    p.save("letter.png")


if __name__ == "__main__":
    room()
    person("mira.png", (47, 93, 138, 255), (241, 201, 165, 255), (74, 44, 26, 255), False)
    person("tom.png", (107, 59, 43, 255), (227, 180, 143, 255), (34, 34, 34, 255), True)
    letter()
