#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the main job on the bundled demo story: packs the
# demo chapter from its JSON source into a chapter container and plays it headless with a short
# script of taps and a choice, printing what the reader sees and hears as JSON lines.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh scenara
bin=build/release/tools/scenara
out=build/demo
mkdir -p "$out"
"$bin" data pack assets/demo/chapter1.json -o "$out/chapter1.bytes" --compression zlib
"$bin" play "$out/chapter1.bytes" --assets assets/demo --script assets/demo/chapter1.script
