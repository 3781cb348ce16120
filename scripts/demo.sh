#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the app on the bundled demo drama "Morning Light"
# (assets/demo: two episodes, five chapters) against the local game server in its own process.
#   scripts/demo.sh                  the app headless through the golden session
#                                    (tests/app/golden/session.script, then resume.script: a second
#                                    start on the same data folders); prints the transcript of what
#                                    the user is shown (JSON lines) and writes the script's
#                                    screenshots under build/demo/app/
#   scripts/demo.sh --window         the app in a window (Escape is the back key)
#   scripts/demo.sh --chapters       each chapter and its scene packed with `scenara data pack`
#                                    (build/demo/content) and the five chapters played headless
#                                    with `scenara play`, each by the script kept beside it, frames
#                                    under build/demo/<chapter>/ every 500 ms of play
#   scripts/demo.sh --chapters --window [ID]
#                                    one chapter (default ep1-ch1) in a window with `scenara play`:
#                                    a click on the text box goes on, a click on a choice takes it,
#                                    a click on a dialog's button answers it
set -euo pipefail
cd "$(dirname "$0")/.."
mode=app
window=""
chapter=ep1-ch1
while [ $# -gt 0 ]; do
  case "$1" in
    --window) window=1
      if [ "$mode" = chapters ] && [ $# -gt 1 ] && [ "${2#-}" = "$2" ]; then chapter=$2; shift; fi ;;
    --chapters) mode=chapters ;;
    -h|--help) sed -n '2,17p' "$0"; exit 0 ;;
    *) echo "demo: unknown option $1 (see --help)" >&2; exit 2 ;;
  esac
  shift
done
scripts/install-deps.sh
scripts/build.sh scenara
bin=build/release/tools/scenara
demo=assets/demo
out=build/demo
if [ "$mode" = app ]; then
  if [ -n "$window" ]; then
    exec "$bin" app --data-dir "$out/window-data" --cache-dir "$out/window-cache" --size 540x960
  fi
  # The same seed and size as tests/app/golden, so the transcript equals the kept one.
  golden=tests/app/golden
  rm -rf "${out:?}/app" "${out:?}/app-data" "${out:?}/app-cache"
  mkdir -p "$out/app"
  for run in session resume; do
    echo "demo: scenara app, $run.script" >&2
    "$bin" app --headless --seed 7 --size 270x480 --data-dir "$out/app-data" --cache-dir "$out/app-cache" \
      --script "$golden/$run.script" --screenshot "$out/app/$run" | tee "$out/app/$run.transcript"
    if cmp -s "$out/app/$run.transcript" "$golden/$run.transcript"; then
      echo "demo: $run: the transcript equals the golden one" >&2
    else
      echo "demo: $run: the transcript differs from $golden/$run.transcript" >&2
    fi
  done
  echo "demo: screenshots in $out/app/session/ and $out/app/resume/" >&2
  exit 0
fi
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
