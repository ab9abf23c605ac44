#!/usr/bin/env bash
# Packs the baked assets for the page: ASSETS (a desktop build's baked folder) into SITE/atelier.data
# and its loader SITE/atelier.data.js, mounted at /assets. The music (the clips of a megabyte and
# more) goes in as Ogg Vorbis, encoded once into WORK; the game looks for .ogg before .wav.
# Usage: web/package.sh ASSETS WORK SITE
set -euo pipefail
assets="$1" work="$2" site="$3"
[ -f "$assets/sprites.json" ] || { echo "package: no baked assets in $assets (build the desktop assets first)" >&2; exit 1; }
command -v oggenc >/dev/null || { echo "package: oggenc is missing (apt-get install vorbis-tools)" >&2; exit 1; }
mkdir -p "$work/Audio" "$site"
excludes=()
for wav in "$assets"/Audio/*.wav; do
  [ "$(stat -c %s "$wav")" -ge 1000000 ] || continue
  name="$(basename "$wav" .wav)"
  ogg="$work/Audio/$name.ogg"
  if [ ! -f "$ogg" ] || [ "$wav" -nt "$ogg" ]; then
    oggenc --quiet -q 4 -o "$ogg.tmp" "$wav" && mv "$ogg.tmp" "$ogg"
  fi
  excludes+=("$wav")
done
packager=/usr/share/emscripten/tools/file_packager.py
[ -f "$packager" ] || packager="$(dirname "$(readlink -f "$(command -v emcc)")")/tools/file_packager.py"
python3 "$packager" "$site/atelier.data.tmp" --preload "$assets@/assets" "$work/Audio@/assets/Audio" \
  --exclude "${excludes[@]}" --js-output="$site/atelier.data.js.tmp" --no-node >/dev/null
# The loader names the file it was written as: it is renamed with the package.
sed -i 's/atelier\.data\.tmp/atelier.data/g' "$site/atelier.data.js.tmp"
mv "$site/atelier.data.tmp" "$site/atelier.data"
mv "$site/atelier.data.js.tmp" "$site/atelier.data.js"
