#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer into build/tsan and runs them (both drawing paths), so a
# data race between the main loop and the decode, job and compositing workers shows up as a report.
# Usage: scripts/tsan.sh [ctest options...]   e.g. scripts/tsan.sh -R DecodeQueue
# JOBS sets the build and test parallelism (default 6). Reports go to build/tsan/Testing/Temporary
# (LastTest.log) and, with --output-on-failure, to the terminal; a test with a report fails.
# The tests make the software GL driver rasterise on the calling thread; LP_NUM_THREADS=4 in the
# environment gives it threads of its own, as the game has.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build/tsan"
jobs="${JOBS:-6}"

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DATELIER_TSAN=ON -DATELIER_SANITIZE=OFF \
  -DATELIER_TESTS=ON -DATELIER_BENCH=OFF "${launcher[@]}"
cmake --build "$build_dir" -j "$jobs"

# halt_on_error=0 lets a test go on after its first report, so one run lists every race it meets;
# the process still exits non-zero (66) when there was any, which fails the test.
export TSAN_OPTIONS="suppressions=$root/tests/tsan.supp second_deadlock_stack=1 halt_on_error=0 ${TSAN_OPTIONS:-}"
cd "$build_dir"
ctest --output-on-failure -j "$jobs" "$@"
