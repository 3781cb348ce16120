#!/usr/bin/env bash
# Makes the demo drama's sounds and its video in assets/demo/ (they are kept in the repository;
# run this only to remake them). Needs sox, espeak-ng and ffmpeg (scripts/install-deps.sh) and
# Python 3 with NumPy for the video frames.
#   audio/music-*.ogg   three music loops played by sox's plucked-string and sine voices over a pad
#   audio/amb-*.ogg     ambient loops: rain on the window, a market's murmur, the sea
#   audio/sfx-*.ogg     effects: paper, the shop bell, a chime, the cat, the whistle, a gull
#   audio/voice-*.ogg   voiced lines spoken by espeak-ng
#   video/waves.mp4     540 x 560, 15 fps, 2 s, sea waves that loop seamlessly
# Everything is mono Ogg Vorbis at 22,050 Hz; sox runs in repeatable mode, so the noise is the
# same on every run.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/assets/demo"
py="${PYTHON:-/usr/bin/python3}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out/audio" "$out/video"
rate=22050

ogg() {  # ogg IN.wav OUT.ogg
  ffmpeg -hide_banner -loglevel error -y -i "$1" -ac 1 -ar "$rate" -c:a libvorbis -q:a 1 \
    -map_metadata -1 -fflags +bitexact "$2"
}

# melody NAME BEAT_SECONDS PAD_NOTES NOTE...: a plucked melody (one note per beat, "-" a rest)
# over a sine pad of the given chord, looped by its length.
melody() {
  local name="$1" beat="$2" pad="$3"
  shift 3
  local parts=() i=0
  for n in "$@"; do
    local f="$tmp/$name-$i.wav"
    if [ "$n" = "-" ]; then
      sox -R -n -r "$rate" -c 1 "$f" trim 0 "$beat"
    else
      sox -R -n -r "$rate" -c 1 "$f" synth "$beat" pluck "$n" vol 0.5 fade 0 "$beat" 0.05
    fi
    parts+=("$f")
    i=$((i + 1))
  done
  sox -R "${parts[@]}" "$tmp/$name-tune.wav"
  local len
  len="$(soxi -D "$tmp/$name-tune.wav")"
  local voices=()
  for p in $pad; do voices+=(sine "$p"); done
  sox -R -n -r "$rate" -c 1 "$tmp/$name-pad.wav" synth "$len" "${voices[@]}" vol 0.12 tremolo 0.25 40 fade 0.5 "$len" 0.5
  sox -R -m "$tmp/$name-tune.wav" "$tmp/$name-pad.wav" "$tmp/$name.wav" reverb 40 norm -3
  ogg "$tmp/$name.wav" "$out/audio/music-$name.ogg"
}

melody morning 0.36 "C3 E3 G3" \
  E4 G4 C5 G4 A4 G4 E4 - D4 E4 G4 E4 D4 C4 D4 - \
  E4 G4 C5 D5 E5 D5 C5 - A4 G4 E4 D4 E4 C4 C4 -
melody night 0.5 "A2 C3 E3" \
  A4 C5 E5 C5 B4 A4 E4 - F4 A4 C5 A4 G4 E4 G4 - \
  A4 C5 E5 G5 F5 E5 C5 - D5 C5 B4 G4 A4 - A4 -
melody sea 0.3 "F3 A3 C4" \
  C5 A4 F4 A4 C5 D5 C5 - A4 G4 F4 G4 A4 C5 A4 - \
  F5 E5 D5 C5 A4 C5 D5 - C5 A4 G4 A4 F4 - F4 -

# ambient loops
sox -R -n -r "$rate" -c 1 "$tmp/rain.wav" synth 8 pinknoise vol 0.3 highpass 400 lowpass 5000 \
  tremolo 7 20 fade 0.3 8 0.3 norm -8
ogg "$tmp/rain.wav" "$out/audio/amb-rain.ogg"
sox -R -n -r "$rate" -c 1 "$tmp/market.wav" synth 8 brownnoise vol 0.6 bandpass 500 300 \
  tremolo 1.3 50 fade 0.3 8 0.3 norm -10
ogg "$tmp/market.wav" "$out/audio/amb-market.ogg"
sox -R -n -r "$rate" -c 1 "$tmp/sea.wav" synth 8 brownnoise vol 0.8 lowpass 1200 \
  tremolo 0.25 80 fade 0.5 8 0.5 norm -6
ogg "$tmp/sea.wav" "$out/audio/amb-sea.ogg"

# effects
sox -R -n -r "$rate" -c 1 "$tmp/paper.wav" synth 0.35 whitenoise vol 0.5 highpass 2500 tremolo 30 70 \
  fade 0.01 0.35 0.2 norm -6
ogg "$tmp/paper.wav" "$out/audio/sfx-paper.ogg"
sox -R -n -r "$rate" -c 1 "$tmp/bell.wav" synth 1.4 sine 1318 sine 1976 sine 2637 vol 0.4 \
  fade 0 1.4 1.3 norm -3
ogg "$tmp/bell.wav" "$out/audio/sfx-bell.ogg"
sox -R -n -r "$rate" -c 1 "$tmp/c1.wav" synth 0.18 sine 1046 fade 0 0.18 0.15
sox -R -n -r "$rate" -c 1 "$tmp/c2.wav" synth 0.5 sine 1568 fade 0 0.5 0.45
sox -R "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/chime.wav" norm -3
ogg "$tmp/chime.wav" "$out/audio/sfx-chime.ogg"
sox -R -n -r "$rate" -c 1 "$tmp/meow.wav" synth 0.6 sine 520:880 sine 1040:1760 vol 0.5 \
  bend 0.3,-600,0.25 fade 0.05 0.6 0.2 norm -4
ogg "$tmp/meow.wav" "$out/audio/sfx-meow.ogg"
sox -R -n -r "$rate" -c 1 "$tmp/whistle.wav" synth 1.6 sine 740 sine 932 sine 1108 vol 0.4 \
  tremolo 9 15 fade 0.1 1.6 0.4 norm -4
ogg "$tmp/whistle.wav" "$out/audio/sfx-whistle.ogg"
sox -R -n -r "$rate" -c 1 "$tmp/gull.wav" synth 0.35 sine 1500:900 vol 0.5 fade 0.02 0.35 0.1 repeat 2 norm -6
ogg "$tmp/gull.wav" "$out/audio/sfx-gull.ogg"

# voiced lines
voice() {  # voice NAME ESPEAK_VOICE PITCH SPEED TEXT
  espeak-ng -v "$2" -p "$3" -s "$4" -w "$tmp/$1-raw.wav" "$5"
  sox -R "$tmp/$1-raw.wav" -r "$rate" -c 1 "$tmp/$1.wav" reverb 20 norm -2
  ogg "$tmp/$1.wav" "$out/audio/voice-$1.ogg"
}
voice mira-letter en+f3 60 150 "The letter came on a grey morning."
voice tom-waited en+m3 40 155 "You waited for me?"
voice ada-welcome en+f4 35 135 "There you are. Welcome to the lighthouse."

# the waves video: raw frames from NumPy into ffmpeg
"$py" - "$tmp/waves.rgb" <<'EOF'
import sys
import numpy as np
w, h, fps, seconds = 540, 560, 15, 2
n = fps * seconds
y, x = np.mgrid[0:h, 0:w].astype(np.float32)
deep, shallow, foam = np.array([22, 74, 128]), np.array([52, 138, 190]), np.array([236, 246, 250])
with open(sys.argv[1], "wb") as f:
    for i in range(n):
        t = 2 * np.pi * i / n  # one whole turn over the loop, so the last frame meets the first
        depth = y / h
        crest = (np.sin(x / 38 + t + depth * 9) * 0.5 + np.sin(x / 17 - 2 * t + depth * 21) * 0.3
                 + np.sin(x / 71 + 3 * t) * 0.2)
        rows = np.sin(depth * 90 - t * 2 + np.sin(x / 50 + t) * 1.5)
        base = shallow + (deep - shallow) * (1 - depth)[..., None]
        light = np.clip((crest * 0.5 + 0.5) * 0.35 + (rows > 0.92) * 0.5 * depth, 0, 1)
        img = base * (1 - light[..., None]) + foam * light[..., None]
        f.write(img.clip(0, 255).astype(np.uint8).tobytes())
EOF
ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s 540x560 -r 15 -i "$tmp/waves.rgb" \
  -c:v libx264 -preset veryslow -crf 30 -pix_fmt yuv420p -g 15 -bf 0 -movflags +faststart \
  -map_metadata -1 -fflags +bitexact -flags:v +bitexact -an "$out/video/waves.mp4"

ls -l "$out/audio" "$out/video"
