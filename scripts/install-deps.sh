#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with. Non-interactive and
# idempotent: when everything is already installed it does nothing.
set -euo pipefail

PACKAGES=(
  # build, tests, benchmarks, fuzzing
  cmake ninja-build g++ clang-14 libclang-rt-14-dev llvm-14 lld-14 ccache pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  # window, input, audio device
  libsdl2-dev
  # drawing (GLES 3 through EGL; llvmpipe headless). The GL tests fail without these: the EGL
  # and GLES dispatchers, Mesa's EGL vendor (surfaceless platform), its GBM and GL API, and the
  # DRI drivers that hold llvmpipe.
  libegl-dev libgles-dev libegl1 libgles2 libegl-mesa0 libgbm1 libglapi-mesa libgl1-mesa-dri
  # text
  libfreetype-dev libharfbuzz-dev libfontconfig-dev fonts-dejavu-core fonts-droid-fallback
  # images
  libpng-dev libjpeg-dev libwebp-dev
  # audio decoding
  libsndfile1-dev
  # video
  libvlc-dev vlc-plugin-base
  # desktop notifications; dbus-daemon lets the tests start a private session bus
  libnotify-dev dbus-daemon
  # network, serialisation, compression, archives, XML, crypto
  libcurl4-openssl-dev libcpp-httplib-dev libmsgpack-cxx-dev nlohmann-json3-dev
  zlib1g-dev libzip-dev libpugixml-dev libssl-dev
  # reference Rijndael for the cache cipher's tests
  libmcrypt-dev
  # the local game server's storage
  libsqlite3-dev
  # the window test: a virtual X display, real pointer events, captures (ffmpeg's x11grab)
  xvfb xdotool ffmpeg
  # making the demo drama's pictures, sounds, voices and video (scripts/make-demo-*)
  python3-pil python3-numpy sox espeak-ng
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
