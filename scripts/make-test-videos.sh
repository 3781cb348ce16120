#!/usr/bin/env bash
# Makes the small test videos in tests/fixtures/video/ (they are kept in the repository; run this
# only to remake them). Needs Debian's ffmpeg: apt-get install ffmpeg.
#   colors.mp4  64 x 48, 10 fps, 3 s: red, then green, then blue, one second each, with a white
#               top-left quadrant throughout (shows the row order and the colour order).
#   small.mp4   40 x 30, 10 fps, 0.5 s, yellow (a second size, a short clip for looping).
#   alpha_right.mp4  64 x 32, 10 fps, 1 s, the colour picture on the left half (blue) and its alpha
#               picture on the right half (a white 16 x 16 square in the middle on black): a video
#               with its alpha beside the colour.
#   alpha_bottom.mp4  32 x 64, 10 fps, 1 s, the colour picture on the top half (blue) and its alpha
#               picture below it (a white 16 x 16 square in the middle on black): a video with its
#               alpha below the colour.
#   tone.mp4    32 x 24, 10 fps, 1 s, grey, with a 440 Hz tone (AAC): a video with sound.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/video"
mkdir -p "$out"
common=(-hide_banner -loglevel error -y -c:v libx264 -preset veryslow -pix_fmt yuv420p -g 5 -bf 0
        -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact)
ffmpeg -f lavfi -i "color=c=red:s=64x48:r=10:d=1" -f lavfi -i "color=c=lime:s=64x48:r=10:d=1" \
       -f lavfi -i "color=c=blue:s=64x48:r=10:d=1" \
       -filter_complex "[0][1][2]concat=n=3:v=1:a=0,drawbox=x=0:y=0:w=32:h=24:color=white:t=fill" \
       "${common[@]}" -an "$out/colors.mp4"
ffmpeg -f lavfi -i "color=c=yellow:s=40x30:r=10:d=0.5" "${common[@]}" -an "$out/small.mp4"
ffmpeg -f lavfi -i "color=c=blue:s=32x32:r=10:d=1" -f lavfi -i "color=c=black:s=32x32:r=10:d=1" \
       -filter_complex "[1]drawbox=x=8:y=8:w=16:h=16:color=white:t=fill[a];[0][a]hstack=inputs=2" \
       "${common[@]}" -an "$out/alpha_right.mp4"
ffmpeg -f lavfi -i "color=c=blue:s=32x32:r=10:d=1" -f lavfi -i "color=c=black:s=32x32:r=10:d=1" \
       -filter_complex "[1]drawbox=x=8:y=8:w=16:h=16:color=white:t=fill[a];[0][a]vstack=inputs=2" \
       "${common[@]}" -an "$out/alpha_bottom.mp4"
ffmpeg -f lavfi -i "color=c=gray:s=32x24:r=10:d=1" -f lavfi -i "sine=frequency=440:duration=1:sample_rate=22050" \
       "${common[@]}" -c:a aac -b:a 24k -ac 1 -shortest "$out/tone.mp4"
ls -l "$out"
