#!/usr/bin/env python3
"""Whole-process figures of the app on the demo drama, each with its anchor in the same run:

  start     `scenara --version`: the cost of starting the program at all (the anchor)
  cold      `scenara app --headless` on empty data and cache folders (the first chapter downloads
            from the local game server in the process) up to the frame of the golden session's
            first story line, then quit (goal: under 1 s)
  warm      the same on the folders the cold start left (content cached, the save on disk)
  play      `scenara play` of the demo's first chapter with its scene drawn: the story engine
            alone, in frames per second (the anchor of the session's rate)
  session   the golden session (tests/app/golden/session.script) on empty folders, in frames per
            second, with the peak resident memory of the process (goal: under 150 MB)

    app-figures.py [--scenara BIN] [--runs N]

BIN defaults to build/release/tools/scenara (scripts/build.sh scenara makes it; figures of a
sanitizer build mean little). Each figure is the median of N runs (default 5). The app's clock is
stepped (1/30 s a frame), so frames are counted from the frame clock: the session's frames are the
sum of its script's waits, a lower bound (a press or choose line waits for its target as well).
When the kept transcript has no story line yet, cold and warm run to the end of start-up (the
script's first quit) and say so.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GOLDEN = os.path.join(ROOT, "tests", "app", "golden")
DEMO = os.path.join(ROOT, "assets", "demo")
FRAME_MS = 1000.0 / 30
APP_ARGS = ["--headless", "--seed", "7", "--size", "270x480"]


def fail(message):
    print("app-figures: " + message, file=sys.stderr)
    sys.exit(1)


def run(command):
    """Runs a command; returns (wall seconds, stdout). A failure ends the figures with its output."""
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if done.returncode != 0:
        fail("%s ended with status %d:\n%s" % (" ".join(command), done.returncode,
                                                 done.stderr.decode(errors="replace")[-2000:]))
    return wall, done.stdout.decode(errors="replace")


def first_text_ms(transcript_path):
    """The frame clock of the kept transcript's first story line, or None."""
    with open(transcript_path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            event = json.loads(line)
            if "text" in event:
                return int(event["ms"])
    return None


def script_wait_ms(script_path, stop_at_quit=True):
    total = 0
    with open(script_path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "wait" and len(words) == 2:
                total += int(words[1])
            elif words[0] == "quit" and stop_at_quit:
                break
    return total


def app(binary, folder, script, shots):
    return [binary, "app", *APP_ARGS, "--data-dir", os.path.join(folder, "data"),
            "--cache-dir", os.path.join(folder, "cache"), "--script", script, "--screenshot", shots]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--scenara", default=os.path.join(ROOT, "build", "release", "tools", "scenara"))
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    if not os.access(args.scenara, os.X_OK):
        fail("no program at %s (scripts/build.sh scenara builds it)" % args.scenara)
    if not 1 <= args.runs <= 100:
        fail("--runs takes 1 to 100")
    work = tempfile.mkdtemp(prefix="scenara-figures-")
    try:
        figures(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def figures(args, work):
    session = os.path.join(GOLDEN, "session.script")
    target_ms = first_text_ms(os.path.join(GOLDEN, "session.transcript"))
    upto = "the first story line"
    if target_ms is None:
        target_ms = script_wait_ms(session)
        upto = "the end of start-up (the kept transcript has no story line yet)"
    start_script = os.path.join(work, "start.script")
    with open(start_script, "w", encoding="utf-8") as f:
        f.write("wait %d\nquit\n" % target_ms)

    start, cold, warm = [], [], []
    for i in range(args.runs):
        start.append(run([args.scenara, "--version"])[0])
        folder = os.path.join(work, "start%d" % i)
        cold.append(run(app(args.scenara, folder, start_script, os.path.join(folder, "shots")))[0])
        warm.append(run(app(args.scenara, folder, start_script, os.path.join(folder, "shots")))[0])
        shutil.rmtree(folder, ignore_errors=True)

    play, session_fps = [], []
    session_frames = script_wait_ms(session) / FRAME_MS
    peak_kb = 0
    for i in range(args.runs):
        shots = os.path.join(work, "play%d" % i)
        wall, out = run([args.scenara, "play", os.path.join(DEMO, "chapters", "ep1-ch1.json"), "--assets", DEMO,
                         "--scene", os.path.join(DEMO, "scenes", "room.json"),
                         "--script", os.path.join(DEMO, "chapters", "ep1-ch1.script"),
                         "--size", "270x480", "--screenshot", shots, "--every", "86400000"])
        lines = [l for l in out.splitlines() if l.strip()]
        played_ms = json.loads(lines[-1]).get("ms", 0) if lines else 0
        play.append(played_ms / FRAME_MS / wall)
        shutil.rmtree(shots, ignore_errors=True)

        folder = os.path.join(work, "session%d" % i)
        # A child's peak resident set: run it through a fresh Python so that each figure is its own.
        probe = ("import resource,subprocess,sys;"
                 "r=subprocess.run(sys.argv[1:],stdout=subprocess.DEVNULL,stderr=subprocess.DEVNULL);"
                 "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss);sys.exit(r.returncode)")
        wall, out = run([sys.executable, "-c", probe, *app(args.scenara, folder, session, os.path.join(folder, "shots"))])
        peak_kb = max(peak_kb, int(out.split()[-1]))
        session_fps.append(session_frames / wall)
        shutil.rmtree(folder, ignore_errors=True)

    med = statistics.median
    print("scenara app figures (%s, median of %d runs)" % (args.scenara, args.runs))
    print("  program start (--version, anchor)   %7.3f s" % med(start))
    print("  cold start to %s" % upto)
    print("                                      %7.3f s   goal < 1 s" % med(cold))
    print("  warm start, the same                %7.3f s" % med(warm))
    print("  scenara play ep1-ch1 (anchor)       %7.0f frames/s" % med(play))
    print("  golden session (>= %d frames)      %7.0f frames/s" % (session_frames, med(session_fps)))
    print("  golden session peak resident memory %7.1f MB  goal < 150 MB" % (peak_kb / 1024.0))


if __name__ == "__main__":
    main()
