#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the main job on the bundled demo drama "Morning
# Light" (assets/demo: two episodes, five chapters). Each chapter and its scene are packed from
# their JSON sources into containers with `scenara data pack` (build/demo/content), then the five
# chapters are played headless one after the other with their scenes and the game UI over them,
# each following the script kept beside it (taps, the free and the premium choices, the popups,
# the yes/no questions): the transcript of what the reader sees and hears comes out as JSON
# lines, and the frames go to build/demo/<chapter>/ every 500 ms of play.
#   scripts/demo.sh                 all five chapters headless, with screenshots
#   scripts/demo.sh --window [ID]   one chapter (default ep1-ch1) in a window, played with the
#                                   mouse: a click on the text box goes on, a click on a choice
#                                   takes it, a click on a dialog's button answers it
set -euo pipefail
cd "$(dirname "$0")/.."
window=""
chapter=ep1-ch1
case "${1:-}" in
  --window) window=1; chapter=${2:-ep1-ch1} ;;
  -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
  "") ;;
  *) echo "demo: unknown option $1 (see --help)" >&2; exit 2 ;;
esac
scripts/install-deps.sh
scripts/build.sh scenara
bin=build/release/tools/scenara
demo=assets/demo
out=build/demo
mkdir -p "$out/content"
# chapter id, then its scene
chapters=(ep1-ch1:room ep1-ch2:market ep1-ch3:station ep2-ch1:sea ep2-ch2:lamp)
for entry in "${chapters[@]}"; do
  id=${entry%%:*}
  scene=${entry##*:}
  "$bin" data pack "$demo/chapters/$id.json" -o "$out/content/$id.bytes" --compression zlib
  "$bin" data pack "$demo/scenes/$scene.json" -o "$out/content/$scene.scene" --compression zlib
done
scene_of() {
  for entry in "${chapters[@]}"; do
    if [ "${entry%%:*}" = "$1" ]; then echo "${entry##*:}"; return; fi
  done
  echo "demo: no chapter $1 (the chapters: ${chapters[*]%%:*})" >&2
  exit 2
}
if [ -n "$window" ]; then
  scene=$(scene_of "$chapter")
  exec "$bin" play "$out/content/$chapter.bytes" --assets "$demo" --scene "$out/content/$scene.scene" \
    --window --size 540x960
fi
for entry in "${chapters[@]}"; do
  id=${entry%%:*}
  scene=${entry##*:}
  rm -rf "${out:?}/$id"
  echo "demo: $id" >&2
  "$bin" play "$out/content/$id.bytes" --assets "$demo" --scene "$out/content/$scene.scene" \
    --script "$demo/chapters/$id.script" --screenshot "$out/$id" --every 500 --size 270x480
done
echo "demo: frames in $out/<chapter>/ for ${chapters[*]%%:*}" >&2
