#!/usr/bin/env bash
# Builds the browser version into build/web/site: the libraries once (scripts/web-deps.sh), the
# baked assets through a desktop build (build/release unless ATELIER_ASSET_BUILD names another),
# then the game with emcmake. Usage: scripts/web-build.sh [JOBS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${1:-6}"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

command -v oggenc >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends vorbis-tools
"$root/scripts/web-deps.sh" "$jobs"

# The asset baker is a desktop program: a desktop build bakes (the release build, or the test
# build when only that one is there), the page packs what it baked.
asset_build="${ATELIER_ASSET_BUILD:-}"
if [ -z "$asset_build" ]; then
  asset_build="$root/build/release"
  [ ! -f "$asset_build/CMakeCache.txt" ] && [ -f "$root/build/asan/CMakeCache.txt" ] && asset_build="$root/build/asan"
fi
if [ ! -f "$asset_build/CMakeCache.txt" ]; then
  "$root/scripts/setup.sh" "$asset_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DATELIER_TESTS=OFF
else
  # The desktop game too: the browser test compares its pictures with the desktop's.
  cmake --build "$asset_build" -j "$jobs" --target assets atelier
fi
assets="$(sed -n 's/^ATELIER_ASSET_DIR:PATH=//p' "$asset_build/CMakeCache.txt")"

emcmake cmake -S "$root" -B "$root/build/web/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DATELIER_ASSET_DIR="$assets" -DATELIER_WEB_DEPS="$root/build/web/deps/prefix" >/dev/null
cmake --build "$root/build/web/game" -j "$jobs"
echo "web-build: the page is in $root/build/web/game/site"
