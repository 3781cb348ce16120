#!/usr/bin/env bash
# Installs the dependencies, builds under AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test (unit tests, golden transcripts, fuzz-corpus replays).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --sanitize
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
ctest --test-dir "${BUILD_DIR:-build/asan}" --output-on-failure -j "$(nproc)" --timeout 300
