#!/usr/bin/env bash
# Builds the game (not the tests or the asset tools) with Debian's clang++ into build/clang, with
# warnings as errors: the browser build uses clang, so the code must stay clean under it too.
# Usage: scripts/build-clang.sh [extra cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build/clang"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "Installing: clang"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends clang
fi

# ccache only where it is installed (CI machines have none); set empty otherwise, so a build folder
# configured once with it does not keep calling it.
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER= -DCMAKE_C_COMPILER_LAUNCHER=)
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Werror -DCMAKE_C_FLAGS=-Werror \
  -DATELIER_TESTS=OFF -DATELIER_BENCH=OFF "${launcher[@]}" "$@"
jobs="${JOBS:-$(nproc)}"
cmake --build "$build_dir" -j "$jobs" --target atelier 
