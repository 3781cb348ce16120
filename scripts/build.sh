#!/usr/bin/env bash
# Configures and builds the project into BUILD_DIR (default build/release).
#   scripts/build.sh                 release build
#   scripts/build.sh --sanitize      AddressSanitizer + UndefinedBehaviorSanitizer build in build/asan
#   scripts/build.sh --fuzz          libFuzzer targets and their corpus replays with Clang 14 in
#                                    build/fuzz (no unit tests); each runs with its own -max_len
set -euo pipefail
cd "$(dirname "$0")/.."
mode=release
targets=()
for a in "$@"; do
  case "$a" in
    --sanitize) mode=asan ;;
    --fuzz) mode=fuzz ;;
    -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
    *) targets+=("$a") ;;
  esac
done
dir=${BUILD_DIR:-build/$mode}
args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
case $mode in
  asan) args+=(-DSCENARA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
  fuzz) args+=(-DSCENARA_FUZZ=ON -DSCENARA_BENCH=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14) ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" "${args[@]}"
fi
cmake --build "$dir" -- "${targets[@]}"
