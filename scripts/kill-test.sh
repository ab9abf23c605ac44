#!/usr/bin/env bash
# Kills the game (SIGKILL) at seeded moments of sessions through every screen, many more times than
# ctest does, and checks each relaunch (the ./test build in build/asan).
# Usage: scripts/kill-test.sh [SEED] [KILLS_PER_ROUND]   defaults: a seed from the clock, 40
# Five rounds run, each on a data folder of its own, seeds SEED, SEED+1000, ...; a failure names
# the seed, the launch and the file of that launch's events (build/asan/chaos/kill_<seed>_<n>.input).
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
ATELIER_KILL_SEED="${1:-$(date +%s)}" ATELIER_KILL_KILLS="${2:-40}" ATELIER_RENDERER="${ATELIER_RENDERER:-gpu}" \
  ./test_e2e_chaos --gtest_filter='Rounds/KillTest.*'
