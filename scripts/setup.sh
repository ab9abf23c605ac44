#!/usr/bin/env bash
# Shared set-up of ./run, ./test and bench/run: installs the Debian packages that are missing, then
# configures and builds one build folder. Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$1"; shift

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libpng-dev libdeflate-dev libjpeg-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libfmt-dev libutf8proc-dev libunibreak-dev libhwy-dev libpixman-1-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  librsvg2-bin librsvg2-dev libcairo2-dev
  fonts-noto-core fonts-droid-fallback fonts-noto-cjk python3-fonttools
  libgl1-mesa-dri libegl1 libgles2 libegl-mesa0
)
# A caller may need more (./test: an X server and xwd for the real-window test).
read -r -a extra <<<"${ATELIER_EXTRA_PACKAGES:-}"
packages+=("${extra[@]}")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs="$(nproc)"
cmake -S "$root" -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" -j "$jobs"
