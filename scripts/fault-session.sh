#!/usr/bin/env bash
# The long run of the sessions under server faults and of the save store under kill -9
# (tests/app/faults): seeded story sessions against the local game server failing a fifth of its
# requests (1,200 requests by default), then the save writer killed at random moments. The normal
# test run plays a short version of both.
#
#   scripts/fault-session.sh [--release] [--sessions N] [--requests N] [--seed S] [--percent P]
#                            [--kills N]
#
# --percent sets the share of failing requests (20 by default; 50 reaches the paths that only
# failures past the client's own retries lead to: a start step's or a chapter end's error dialog).
# By default it uses the ASan build in build/asan (configured by scripts/build.sh or check.sh).
# --release builds test_app_faults in build/release (RelWithDebInfo) and removes that folder
# afterwards unless it existed before. Exits non-zero when any check failed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
}

release=0 sessions=8 requests=150 seed=1 percent=20 kills=100
number() {
  [[ "$2" =~ ^[1-9][0-9]*$ ]] || { echo "fault-session.sh: $1 needs a whole number above 0, not '$2'" >&2; exit 2; }
}
while [ $# -gt 0 ]; do
  case "$1" in
    --release) release=1 ;;
    --sessions) number "$1" "${2-}"; sessions=$2; shift ;;
    --requests) number "$1" "${2-}"; requests=$2; shift ;;
    --seed) number "$1" "${2-}"; seed=$2; shift ;;
    --percent) number "$1" "${2-}"; percent=$2; shift ;;
    --kills) number "$1" "${2-}"; kills=$2; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "fault-session.sh: unknown option '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

if [ "$release" = 1 ]; then
  build=build/release
  made=0
  [ -d "$build" ] || made=1
  cleanup() { if [ "$made" = 1 ]; then rm -rf "$build"; fi; }
  trap cleanup EXIT
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  build=build/asan
  [ -f "$build/build.ninja" ] || { echo "fault-session.sh: no $build; run scripts/build.sh first" >&2; exit 2; }
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
fi
cmake --build "$build" --target test_app_faults

echo "== $build: $sessions sessions of $requests requests from seed $seed at $percent% faults, then $kills kills"
SCENARA_FAULT_SESSIONS=$sessions SCENARA_FAULT_REQUESTS=$requests SCENARA_FAULT_SEED=$seed \
  SCENARA_FAULT_PERCENT=$percent SCENARA_KILL_COUNT=$kills \
  "$build/tests/test_app_faults"
