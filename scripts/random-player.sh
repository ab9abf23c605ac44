#!/usr/bin/env bash
# Plays the game long with our random player, under AddressSanitizer and UndefinedBehaviorSanitizer
# (the ./test build in build/asan), at three window sizes and on both drawing paths.
# Usage: scripts/random-player.sh [SEED] [EVENTS]     defaults: a seed from the clock, 20000 events
#        scripts/random-player.sh replay FILE        plays the events of one run again (the file a
#                                                    failure names), on the path in ATELIER_RENDERER
# SIZES (a gtest pattern, e.g. "*720x1280") and RENDERERS ("gpu cpu") narrow a run. Each run writes
# its events to build/asan/chaos/random_player_<W>x<H>_<seed>.input as it plays.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build/asan"
jobs="${JOBS:-8}"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  "$root/scripts/setup.sh" "$build_dir" -DCMAKE_BUILD_TYPE=Debug -DATELIER_SANITIZE=ON -DATELIER_TESTS=ON "${launcher[@]}"
fi
cmake --build "$build_dir" -j "$jobs" --target test_e2e_chaos
cd "$build_dir/tests"

if [ "${1:-}" = replay ]; then
  file="$(realpath "${2:?replay needs the events file}")"
  size="$(basename "$file" | sed -n 's/^random_player_\([0-9]*x[0-9]*\)_.*/\1/p')"
  ATELIER_RANDOM_PLAYER_REPLAY="$file" ATELIER_RENDERER="${ATELIER_RENDERER:-gpu}" \
    ./test_e2e_chaos --gtest_filter="Sizes/RandomPlayerTest.*/${size:-*}"
  exit
fi

seed="${1:-$(date +%s)}"
events="${2:-20000}"
status=0
for renderer in ${RENDERERS:-gpu cpu}; do
  echo "== seed $seed, $events events, $renderer path"
  ATELIER_RANDOM_PLAYER_SEED="$seed" ATELIER_RANDOM_PLAYER_EVENTS="$events" ATELIER_RENDERER="$renderer" \
    ./test_e2e_chaos --gtest_filter="Sizes/RandomPlayerTest.*${SIZES:-*}" || status=1
done
exit $status
