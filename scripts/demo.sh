#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the main job on the bundled demo story.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh scenara
bin=build/release/tools/scenara
out=build/demo
mkdir -p "$out"
"$bin" data pack assets/demo/chapter1.json -o "$out/chapter1.bytes" --compression zlib
"$bin" data dump "$out/chapter1.bytes"
