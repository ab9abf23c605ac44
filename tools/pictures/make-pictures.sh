#!/usr/bin/env bash
# The README's pictures. Each docs/pictures/NAME.input is replayed by the headless door from a fresh
# data folder (the door's options on its "# door:" line), and the last frame, shrunk by half, is
# NAME.png. "check" fails when a committed picture differs from today's in more than a small share of
# its pixels (clocks and sparkles move between runs; a moved button or a new look does not pass); a
# script whose screen has more that moves says how much on a "# tolerance:" line;
# "update" writes today's pictures over the committed ones.
#   make-pictures.sh check|update GAME PICTURES_TOOL PICTURES_DIR WORK_DIR
set -uo pipefail
mode="$1" game="$2" tool="$3" pictures="$4" work="$5"
tolerance=0.02
rm -rf "$work"
mkdir -p "$work"
failed=()
for script in "$pictures"/*.input; do
  name="$(basename "$script" .input)"
  read -r -a options <<<"$(sed -n 's/^# door: *//p' "$script" | head -n1)"
  allowed="$(sed -n 's/^# tolerance: *//p' "$script" | head -n1)"
  allowed="${allowed%% *}"
  allowed="${allowed:-$tolerance}"
  run="$work/$name"
  mkdir -p "$run/home"
  # HOME too: a photo saved to the phone goes to the Pictures folder of this run's own.
  if ! (cd "$run" && env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$run/home" SDL_VIDEODRIVER=offscreen \
          SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
          "$game" --headless "${options[@]}" --data "$run/data" --input "$script" --screenshot "$run/full.png" \
          2>"$run/log.txt"); then
    echo "$name: the door failed; its log is $run/log.txt"
    failed+=("$name")
    continue
  fi
  if grep -qE '^(ERROR|CRITICAL)' "$run/log.txt"; then
    echo "$name: error lines in the door's log:"
    grep -E '^(ERROR|CRITICAL)' "$run/log.txt"
    failed+=("$name")
    continue
  fi
  "$tool" shrink "$run/full.png" "$work/$name.png" 2 || { failed+=("$name"); continue; }
  if [ "$mode" = "update" ]; then
    cp "$work/$name.png" "$pictures/$name.png"
    echo "$name.png: $(stat -c %s "$pictures/$name.png") bytes"
  elif [ ! -f "$pictures/$name.png" ]; then
    echo "$name: docs/pictures/$name.png is missing (the readme-pictures-update target writes it)"
    failed+=("$name")
  else
    share="$("$tool" differ "$pictures/$name.png" "$work/$name.png" "$allowed" "$work/$name-changes.png")"
    if [ $? -ne 0 ]; then
      echo "$name: $share of the pixels differ from docs/pictures/$name.png (at most $allowed pass);" \
           "today's picture is $work/$name.png, the pixels that changed in red in $work/$name-changes.png"
      failed+=("$name")
    else
      echo "$name: as committed ($share of the pixels differ)"
    fi
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "The README's pictures are not today's: ${failed[*]}"
  exit 1
fi
