#!/usr/bin/env python3
"""Writes the tiny image and audio fixtures of the content decoder tests.

    scripts/make-fixtures.py [--out tests/fixtures]

DDS, KTX, TGA, BMP, PNG, JPEG and the HEIC stub are written byte by byte here. WebP goes through
the system's libwebp encoder and the audio files through libsndfile (both are build dependencies),
called with ctypes. The generated files are committed, so tests never need this script. Ogg files
get a new random stream serial on every run; their decoded content stays the same.
"""
import argparse
import ctypes
import ctypes.util
import math
import os
import struct
import zlib


def le32(*v):
    return struct.pack("<%dI" % len(v), *v)


# ---------- pictures (top row first, RGBA tuples) ----------

def picture(w, h):
    """A small picture whose every pixel differs: red grows to the right, green downwards."""
    return [[((x * 60 + 10) & 255, (y * 70 + 20) & 255, (x * 13 + y * 29 + 40) & 255, 255 - x * 10 - y) for x in range(w)]
            for y in range(h)]


# ---------- TGA ----------

def tga(rows, bpp, rle=False, top_first=False, id_field=b""):
    h, w = len(rows), len(rows[0])
    image_type = 10 if rle else 2
    header = struct.pack("<BBBHHBHHHHBB", len(id_field), 0, image_type, 0, 0, 0, 0, 0, w, h, bpp,
                         0x20 if top_first else 0)
    stored = rows if top_first else list(reversed(rows))
    pixels = []
    for row in stored:
        for (r, g, b, a) in row:
            pixels.append(bytes([b, g, r]) + (bytes([a]) if bpp == 32 else b""))
    body = b""
    if not rle:
        body = b"".join(pixels)
    else:
        # Runs of equal pixels as run packets, the rest as raw packets (at most 128 each).
        i = 0
        while i < len(pixels):
            j = i
            while j + 1 < len(pixels) and pixels[j + 1] == pixels[i] and j - i < 127:
                j += 1
            if j > i:
                body += bytes([0x80 | (j - i)]) + pixels[i]
                i = j + 1
            else:
                k = i
                while k + 1 < len(pixels) and pixels[k + 1] != pixels[k] and k - i < 127:
                    k += 1
                body += bytes([k - i]) + b"".join(pixels[i:k + 1])
                i = k + 1
    return header + id_field + body


# ---------- BMP ----------

def bmp24(rows):
    h, w = len(rows), len(rows[0])
    row_bytes = (w * 3 + 3) // 4 * 4
    data = b""
    for row in reversed(rows):
        line = b"".join(bytes([b, g, r]) for (r, g, b, a) in row)
        data += line + b"\0" * (row_bytes - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + 40 + len(data), 0, 0, 54) + info + data


def bmp8(w, h):
    """8-bit palette bitmap, top-down (negative height); palette alpha bytes 255 except entry 1."""
    palette = [(i, 255 - i, i // 2, 255 if i != 1 else 128) for i in range(4)]
    row_bytes = (w + 3) // 4 * 4
    data = b""
    for y in range(h):
        line = bytes([(x + y) % 4 for x in range(w)])
        data += line + b"\0" * (row_bytes - w)
    pal = b"".join(bytes([b, g, r, a]) for (r, g, b, a) in palette)
    info = struct.pack("<IiiHHIIiiII", 40, w, -h, 1, 8, 0, len(data), 2835, 2835, 4, 0)
    offset = 14 + 40 + len(pal)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + pal + data


# ---------- PNG ----------

def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            png_chunk(b"IDAT", zlib.compress(raw, 9)) + png_chunk(b"IEND", b""))


# ---------- JPEG (baseline, one DC value per 8x8 block) ----------

def jpeg_blocks(blocks_rgb, blocks_w, blocks_h, app0=True):
    """Each 8x8 block is one flat colour: only DC coefficients are coded, which keeps the encoder tiny."""
    def ycc(r, g, b):
        y = 0.299 * r + 0.587 * g + 0.114 * b
        cb = -0.168736 * r - 0.331264 * g + 0.5 * b + 128
        cr = 0.5 * r - 0.418688 * g - 0.081312 * b + 128
        return [max(0, min(255, int(round(v)))) for v in (y, cb, cr)]

    w, h = blocks_w * 8, blocks_h * 8
    out = b"\xff\xd8"
    if app0:
        out += b"\xff\xe0" + struct.pack(">H", 16) + b"JFIF\0" + bytes([1, 1, 0, 0, 1, 0, 1, 0, 0])
    dqt = b"\xff\xdb" + struct.pack(">H", 67) + b"\x00" + bytes([8] * 64)
    sof = b"\xff\xc0" + struct.pack(">HBHHB", 17, 8, h, w, 3) + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0])
    # Without APP0 the frame header comes first (tables may follow it).
    out += (dqt + sof) if app0 else (sof + dqt)
    # DC table: categories 0..11, all 4-bit codes; AC table: only end-of-block, code "0".
    out += b"\xff\xc4" + struct.pack(">H", 2 + 17 + 12) + b"\x00" + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12))
    out += b"\xff\xc4" + struct.pack(">H", 2 + 17 + 1) + b"\x10" + bytes([1] + [0] * 15) + b"\x00"
    out += b"\xff\xda" + struct.pack(">HB", 12, 3) + bytes([1, 0, 2, 0, 3, 0, 0, 63, 0])
    bits = []
    pred = [0, 0, 0]
    for colour in blocks_rgb:
        for c, value in enumerate(ycc(*colour)):
            q = value - 128
            diff = q - pred[c]
            pred[c] = q
            size = abs(diff).bit_length()
            bits += [int(b) for b in format(size, "04b")]
            if size:
                v = diff if diff >= 0 else diff + (1 << size) - 1
                bits += [int(b) for b in format(v, "0%db" % size)]
            bits.append(0)  # end of block
    while len(bits) % 8:
        bits.append(1)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int("".join(map(str, bits[i:i + 8])), 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    return out + bytes(data) + b"\xff\xd9"


# ---------- DDS ----------

def dds(w, h, pf_flags, fourcc=b"\0\0\0\0", bpp=0, masks=(0, 0, 0, 0), mips=None, data=b"", mip_flag=True):
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | (0x20000 if (mips and mip_flag) else 0)
    header = le32(124, flags, h, w, 0, 0, mips or 0) + le32(*([0] * 11))
    pixel_format = le32(32, pf_flags) + fourcc + le32(bpp, *masks)
    caps = le32(0x1000, 0, 0, 0, 0)
    return b"DDS " + header + pixel_format + caps + data


def dxt1_block(c0, c1, indices):
    return struct.pack("<HHI", c0, c1, indices)


# ---------- KTX ----------

KTX_ID = bytes([0xAB, 0x4B, 0x54, 0x58, 0x20, 0x31, 0x31, 0xBB, 0x0D, 0x0A, 0x1A, 0x0A])


def ktx(internal, w, h, levels_data, gl_format, gl_type=0x1401, kv=b""):
    header = KTX_ID + le32(0x04030201, gl_type, 1, gl_format, internal, gl_format, w, h, 0, 0, 1, len(levels_data),
                           len(kv))
    body = b"".join(le32(len(d)) + d for d in levels_data)
    return header + kv + body


def ktx_rgb_level(rows):
    w = len(rows[0])
    padded = (w * 3 + 3) // 4 * 4
    return b"".join(b"".join(bytes(p[:3]) for p in row) + b"\0" * (padded - w * 3) for row in rows)


# ---------- HEIC stub ----------

def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def heic(brand, width, height):
    ftyp = box(b"ftyp", brand + le32(0) + brand + b"mif1")
    ispe = box(b"ispe", b"\0\0\0\0" + struct.pack(">II", width, height))
    meta = box(b"meta", b"\0\0\0\0" + box(b"hdlr", b"\0" * 24) + box(b"iprp", box(b"ipco", ispe)))
    return ftyp + meta + box(b"mdat", b"\0" * 16)


# ---------- libwebp and libsndfile through ctypes ----------

def load(name, soname):
    path = ctypes.util.find_library(name) or soname
    return ctypes.CDLL(path)


def webp(rows, lossless, quality=90.0):
    lib = load("webp", "libwebp.so.7")
    h, w = len(rows), len(rows[0])
    raw = b"".join(bytes(p) for row in rows for p in row)
    buf = ctypes.create_string_buffer(raw, len(raw))
    out = ctypes.POINTER(ctypes.c_uint8)()
    if lossless:
        lib.WebPEncodeLosslessRGBA.restype = ctypes.c_size_t
        size = lib.WebPEncodeLosslessRGBA(buf, w, h, w * 4, ctypes.byref(out))
    else:
        lib.WebPEncodeRGBA.restype = ctypes.c_size_t
        size = lib.WebPEncodeRGBA(buf, w, h, w * 4, ctypes.c_float(quality), ctypes.byref(out))
    data = ctypes.string_at(out, size)
    lib.WebPFree(out)
    return data


class SfInfo(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


SF_FORMATS = {
    "wav": 0x010000 | 0x0002,    # WAV, 16-bit PCM
    "aiff": 0x020000 | 0x0002,   # AIFF, 16-bit PCM
    "ogg": 0x200000 | 0x0060,    # Ogg Vorbis
    "mp3": 0x230000 | 0x0082,    # MPEG layer III
}


def write_audio(path, kind, rate, channels, frames):
    lib = load("sndfile", "libsndfile.so.1")
    lib.sf_open.restype = ctypes.c_void_p
    info = SfInfo(0, rate, channels, SF_FORMATS[kind], 0, 0)
    handle = lib.sf_open(path.encode(), 0x20, ctypes.byref(info))
    if not handle:
        raise SystemExit("libsndfile cannot write %s" % kind)
    samples = (ctypes.c_short * (frames * channels))()
    for i in range(frames):
        for c in range(channels):
            samples[i * channels + c] = int(8000 * math.sin(2 * math.pi * (440 + 220 * c) * i / rate))
    lib.sf_writef_short.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int64]
    lib.sf_writef_short(ctypes.c_void_p(handle), samples, frames)
    lib.sf_close.argtypes = [ctypes.c_void_p]
    lib.sf_close(ctypes.c_void_p(handle))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "tests", "fixtures"))
    args = parser.parse_args()
    images = os.path.join(args.out, "images")
    audio = os.path.join(args.out, "audio")
    os.makedirs(images, exist_ok=True)
    os.makedirs(audio, exist_ok=True)

    def put(name, data):
        with open(os.path.join(images, name), "wb") as f:
            f.write(data)

    pic = picture(4, 3)
    put("tga_raw_24.tga", tga(picture(3, 2), 24))
    put("tga_raw_24_top_first.tga", tga(picture(3, 2), 24, top_first=True))
    flat = [[(200, 100, 50, 255)] * 4 + [(1, 2, 3, 4), (5, 6, 7, 8)] for _ in range(2)]
    put("tga_rle_32.tga", tga(flat, 32, rle=True, id_field=b"scene"))
    put("bmp_24.bmp", bmp24(pic))
    put("bmp_8_top_down.bmp", bmp8(5, 3))
    put("png_rgba.png", png(pic))
    put("png_8x8.png", png(picture(8, 8)))
    put("jpeg_16x8.jpg", jpeg_blocks([(200, 40, 40), (40, 40, 200)], 2, 1))
    put("jpeg_8x8.jpg", jpeg_blocks([(128, 128, 128)], 1, 1))
    put("jpeg_8x8_frame_first.jpg", jpeg_blocks([(128, 128, 128)], 1, 1, app0=False))
    put("webp_lossless.webp", webp(pic, lossless=True))
    solid = [[(200, 100, 50, 255)] * 16 for _ in range(16)]
    put("webp_lossy.webp", webp(solid, lossless=False))

    # DDS: 4 x 2 BGRA with alpha (swapped into RGBA), 3 x 2 BGR 24-bit, DXT1 8 x 8 with its full chain, DXT5 4 x 4.
    bgra = b"".join(bytes([b, g, r, a]) for row in picture(4, 2) for (r, g, b, a) in row)
    put("dds_bgra32.dds", dds(4, 2, 0x40 | 0x1, bpp=32, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000), data=bgra))
    bgr = b"".join(bytes([b, g, r]) for row in picture(3, 2) for (r, g, b, a) in row)
    put("dds_bgr24.dds", dds(3, 2, 0x40, bpp=24, masks=(0xFF0000, 0xFF00, 0xFF, 0), data=bgr))
    dxt1 = b"".join(dxt1_block(0xF800 - i, 0x001F + i, 0x55555555 * (i % 3)) for i in range(4 + 1 + 1 + 1))
    put("dds_dxt1_mips.dds", dds(8, 8, 0x4, fourcc=b"DXT1", mips=4, data=dxt1))
    dxt5 = bytes([255, 0, 0, 0, 0, 0, 0, 0]) + dxt1_block(0x07E0, 0x0000, 0xAAAAAAAA)
    put("dds_dxt5.dds", dds(4, 4, 0x4, fourcc=b"DXT5", data=dxt5))

    # KTX: GL_RGB 5 x 3 (rows padded to 16 bytes), GL_RGBA 4 x 4 with a second level 2 x 2.
    put("ktx_rgb.ktx", ktx(0x1907, 5, 3, [ktx_rgb_level(picture(5, 3))], 0x1907, kv=le32(12) + b"KTXorient\0S="))
    rgba4 = b"".join(bytes(p) for row in picture(4, 4) for p in row)
    rgba2 = b"".join(bytes(p) for row in picture(2, 2) for p in row)
    put("ktx_rgba_mips.ktx", ktx(0x1908, 4, 4, [rgba4, rgba2], 0x1908))

    put("heic_stub.heic", heic(b"heic", 640, 480))
    put("heic_mif1.heic", heic(b"mif1", 70000, 300))
    put("avif_stub.avif", heic(b"avif", 64, 64))

    for kind in ("wav", "aiff", "ogg", "mp3"):
        write_audio(os.path.join(audio, "tone." + kind), kind, 22050, 1, 4410)
    write_audio(os.path.join(audio, "tone_stereo.ogg"), "ogg", 44100, 2, 11025)


if __name__ == "__main__":
    main()
