#!/usr/bin/env python3
"""The window as a reader uses it: starts Scenara in a window on a virtual X display (Xvfb),
clicks through the first lines of the demo drama and takes the first choice with real X pointer
events (xdotool), then compares a capture of the display (ffmpeg's x11grab, scaled to 270 x 480)
with a reference picture within a tolerance.

    window_test.py --scenara BIN --source DIR [--out DIR]

SCENARA_UPDATE_GOLDEN=1 writes the reference picture again (look at it). Exits 77 (skipped) when
Xvfb, xdotool or ffmpeg is missing. Standard library only: the pictures are read and written here.
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

SKIP = 77
W, H = 540, 960           # the window
SW, SH = 270, 480         # the compared picture
FAR = 40                  # a channel difference that counts a pixel as far off
MAX_FAR_SHARE = 0.04      # rain, typing and the blinking ready mark move between runs
MAX_MEAN = 6.0
READY_MARK = (232, 161, 58)     # the dialogue box's mark that the line waits for a tap
FIRST_CHOICE = (246, 241, 231)  # the face of the first choice's button


# ---------- pictures: 8-bit RGB PNG without a library ----------

def write_png(path, rgb, w, h):
    rows = b"".join(b"\x00" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def read_png(path):
    """Returns (w, h, rgb bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(path + ": only 8-bit RGB or RGBA without interlacing")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if bpp == 3:
            out += line
        else:
            for x in range(w):
                out += line[x * 4:x * 4 + 3]
    return w, h, bytes(out)


def compare(a, b):
    """(share of far-off pixels, mean channel difference) of two RGB byte strings."""
    far, total = 0, 0
    for i in range(0, len(a), 3):
        d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
        total += abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2])
        if d > FAR:
            far += 1
    n = len(a) // 3
    return far / n, total / (3 * n)


# ---------- the display ----------

class Display:
    def __init__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", f"{W}x{H}x24", "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RuntimeError("Xvfb ended before it named its display")
                number += c
        self.name = ":" + number.decode().strip()

    def env(self):
        e = dict(os.environ, DISPLAY=self.name, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        return e

    def xdotool(self, *args, timeout=30):
        try:
            return subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise RuntimeError("xdotool " + " ".join(args) + f" did not answer within {timeout} s")

    def capture(self):
        """The display scaled to SW x SH, as RGB bytes (the pointer left out)."""
        r = subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "x11grab", "-draw_mouse", "0",
                            "-video_size", f"{W}x{H}", "-i", self.name, "-frames:v", "1",
                            "-vf", f"scale={SW}:{SH}:flags=area", "-pix_fmt", "rgb24", "-f", "rawvideo", "-"],
                           env=self.env(), capture_output=True, timeout=60)
        if r.returncode != 0 or len(r.stdout) != SW * SH * 3:
            raise RuntimeError("the capture failed: " + r.stderr.decode(errors="replace"))
        return r.stdout

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--scenara", required=True)
    ap.add_argument("--source", required=True, help="the repository (assets/demo, tests/app/window)")
    ap.add_argument("--out", default=None, help="folder for the captures (default: a temporary one)")
    args = ap.parse_args()
    for tool in ("Xvfb", "xdotool", "ffmpeg"):
        if shutil.which(tool) is None:
            print(f"window test: {tool} is not installed (scripts/install-deps.sh); skipped")
            return SKIP
    demo = os.path.join(args.source, "assets", "demo")
    reference = os.path.join(args.source, "tests", "app", "window", "first-choice.png")
    out = args.out or os.path.join(os.environ.get("TMPDIR", "/tmp"), f"scenara-window-{os.getpid()}")
    os.makedirs(out, exist_ok=True)
    updating = os.environ.get("SCENARA_UPDATE_GOLDEN") == "1"

    display = Display()
    try:
        return run(args, display, demo, reference, out, updating)
    except RuntimeError as e:
        print(f"window test: {e}; see {out}/app.log")
        return 1
    finally:
        display.close()


def run(args, display, demo, reference, out, updating):
    app = None
    try:
        log = open(os.path.join(out, "app.log"), "w")
        app = subprocess.Popen([args.scenara, "play", os.path.join(demo, "chapters", "ep1-ch1.json"),
                                "--scene", os.path.join(demo, "scenes", "room.json"), "--assets", demo,
                                "--window", "--size", f"{W}x{H}"],
                               env=display.env(), stdout=log, stderr=subprocess.STDOUT)
        found = display.xdotool("search", "--sync", "--onlyvisible", "--name", "Scenara", timeout=90)
        window = found.stdout.split()[0] if found.returncode == 0 and found.stdout.split() else None
        if window is None:
            print("window test: no Scenara window appeared")
            return 1

        def alive():
            if app.poll() is not None:
                raise RuntimeError(f"the app ended with status {app.returncode}")

        def pixel(shot, x, y):
            i = (y * SW + x) * 3
            return shot[i], shot[i + 1], shot[i + 2]

        def near(c, want, tolerance=30):
            return all(abs(a - b) <= tolerance for a, b in zip(c, want))

        def wait_for(what, test, seconds):
            deadline = time.time() + seconds
            while time.time() < deadline:
                alive()
                if test(display.capture()):
                    return
                time.sleep(0.2)
            raise RuntimeError(f"waited {seconds} s for {what}")

        def click(x, y):
            alive()
            display.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

        # The line waits for a tap once the dialogue box shows its ready mark (bottom right).
        ready = lambda shot: near(pixel(shot, 249, 461), READY_MARK)
        wait_for("the first line", ready, 60)
        for n in range(2, 4):
            click(270, 820)
            try:
                wait_for("the line to start typing", lambda shot: not ready(shot), 3)
            except RuntimeError:
                pass  # a short line may have been typed before the first look
            wait_for(f"line {n}", ready, 30)
        click(270, 820)
        wait_for("the choices", lambda shot: near(pixel(shot, 50, 161), FIRST_CHOICE), 30)
        click(270, 322)              # the first choice: "Open the letter"

        # The letter's popup comes up; the capture is taken once it matches (a slow build needs
        # longer), else the last one is kept for a look.
        deadline = time.time() + 15
        best = None
        while True:
            shot = display.capture()
            if updating:
                time.sleep(2.0)
                shot = display.capture()
                write_png(reference, shot, SW, SH)
                print("window test: wrote " + reference)
                return 0
            rw, rh, ref = read_png(reference)
            if (rw, rh) != (SW, SH):
                print(f"window test: the reference is {rw} x {rh}, not {SW} x {SH}")
                return 1
            far, mean = compare(shot, ref)
            if best is None or far < best[0]:
                best = (far, mean, shot)
            if far <= MAX_FAR_SHARE and mean <= MAX_MEAN:
                write_png(os.path.join(out, "first-choice.png"), shot, SW, SH)
                print(f"window test: the capture matches ({far:.3%} of pixels off, mean difference {mean:.2f})")
                break
            if time.time() > deadline:
                write_png(os.path.join(out, "first-choice.png"), best[2], SW, SH)
                print(f"window test: the capture differs from {reference}: {best[0]:.3%} of pixels off "
                      f"(at most {MAX_FAR_SHARE:.0%}), mean difference {best[1]:.2f} (at most {MAX_MEAN}); "
                      f"see {out}/first-choice.png and {out}/app.log")
                return 1
            time.sleep(0.5)
        if app.poll() is not None:
            print(f"window test: the app ended with status {app.returncode}")
            return 1
        return 0
    finally:
        if app and app.poll() is None:
            app.send_signal(signal.SIGTERM)
            try:
                app.wait(timeout=20)
            except subprocess.TimeoutExpired:
                app.kill()


if __name__ == "__main__":
    sys.exit(main())
