#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the main job on the bundled demo story: packs the
# demo chapter from its JSON source into a chapter container and plays it headless with its scene
# (objects entering with transitions, camera moves and a shake, a tap on the letter) and the game
# UI over it (the dialogue box typing each line with the speaker's name and the ready icon, the
# choices, the backlog, the chapter-end dialog), following a short script of taps, a choice, the
# tap on the object and a look at the backlog. It prints what the reader sees and hears as JSON
# lines and writes the frames to build/demo/frames (every 250 ms of play).
# --window plays it in a window instead, with the mouse alone: a click on the text box goes on, a
# click on a choice takes it, a click on a dialog's button answers it (click the letter once it
# lifts; Escape closes the backlog).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh scenara
bin=build/release/tools/scenara
out=build/demo
mkdir -p "$out"
"$bin" data pack assets/demo/chapter1.json -o "$out/chapter1.bytes" --compression zlib
if [ "${1:-}" = "--window" ]; then
  exec "$bin" play "$out/chapter1.bytes" --assets assets/demo --scene assets/demo/scene.json --window --size 540x960
fi
rm -rf "$out/frames"
"$bin" play "$out/chapter1.bytes" --assets assets/demo --script assets/demo/chapter1-ui.script \
  --scene assets/demo/scene.json --screenshot "$out/frames" --every 250 --size 270x480
echo "demo: frames in $out/frames (the dialogue box from 1.9 s, the choices at 2.3 s, the backlog at 5 s, the chapter end at 8 s)" >&2
