#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the main job on the bundled demo story: packs the
# demo chapter from its JSON source into a chapter container and plays it headless with its scene
# (objects entering with transitions, camera moves and a shake, a tap on the letter) and a short
# script of taps, a choice and the tap on the object, printing what the reader sees and hears as
# JSON lines and writing the scene's frames to build/demo/frames (every 250 ms of play).
# --window plays it in a window instead (click the letter once it lifts).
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
"$bin" play "$out/chapter1.bytes" --assets assets/demo --script assets/demo/chapter1.script \
  --scene assets/demo/scene.json --screenshot "$out/frames" --every 250 --size 270x480
