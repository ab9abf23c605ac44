#!/usr/bin/env bash
# The game started as ./run starts it (the binary, the arguments given, a window of its own), on an
# X server of this test's own: the loading screen shows, then the home screen; both are captured
# from the window, the game is asked to quit as a window manager would, and its log must hold no
# error line. Exits 77 (skipped) when Xvfb or xwd is not installed; ./test's set-up installs both.
#   tests/window/run-in-window.sh GAME CAPTURE_DIR NAME [game arguments...]
set -uo pipefail
game="$1" captures="$2" name="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"

for tool in Xvfb xwd python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (./test installs xvfb and x11-apps); no real window to test"
    exit 77
  fi
done

work="$(mktemp -d /tmp/atelier-window.XXXXXX)"
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- the game's log:"
  cat "$work/game.log" 2>/dev/null
  echo "--- its standard output:"
  cat "$work/game.out" 2>/dev/null
  # Where a game that never drew waits, for the next reader of a failure like this one.
  if [ -n "$game_pid" ] && game_runs; then
    echo "--- the game still runs: $(ps -o stat=,wchan=,etime= -p "$game_pid" 2>/dev/null)"
    for t in /proc/"$game_pid"/task/*; do echo "thread $(basename "$t"): $(cat "$t/comm" 2>/dev/null) $(cat "$t/wchan" 2>/dev/null)"; done
  fi
  echo "--- the X server's log:"
  cat "$work/xvfb.log" 2>/dev/null
  exit 1
}
# Whether the game still runs (an exited game not yet waited for is a zombie).
game_runs() {
  local state
  state="$(ps -o stat= -p "$game_pid" 2>/dev/null)"
  [ -n "$state" ] && [ "${state#Z}" = "$state" ]
}
# Waits up to $1 seconds for the command that follows to succeed; gives up early when the game ended.
wait_for() {
  local seconds="$1"
  shift
  for _ in $(seq 1 $((seconds * 10))); do
    "$@" && return 0
    [ -n "$game_pid" ] && ! game_runs && return 1
    sleep 0.1
  done
  return 1
}
capture() {
  xwd -display "$DISPLAY" -name Atelier -silent >"$work/$1.xwd" 2>/dev/null &&
    python3 "$here/xwd_png.py" convert "$work/$1.xwd" "$work/$1.png" >"$work/$1.size"
}

# The server picks a free display itself, so tests running side by side never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

# The player's data folder, the Pictures folder and the rest of the home folder are this test's own.
mkdir -p "$work/home"
# The X server has no sound card; the game's silent fallback would rightly log that as an error.
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$work/home" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" "$game" "$@" >"$work/game.out" 2>"$work/game.log" &
game_pid=$!

# Generous: a sanitizer build on a busy machine starts slowly; a game that hangs still fails here.
wait_for 120 grep -q "first frame drawn" "$work/game.log" || fail "no first frame within 120 s"
wait_for 10 capture loading || fail "the window could not be captured"
# The home screen's card bar selects the current card when home opens.
wait_for 90 grep -q "OnSwitchRoleEdit" "$work/game.log" || fail "the home screen did not open within 90 s"
sleep 2  # home's opening animation
capture home || fail "the home screen could not be captured"

kill -TERM "$game_pid"
timeout 20 tail --pid="$game_pid" -f /dev/null || kill -KILL "$game_pid" 2>/dev/null
wait "$game_pid"
rc=$?
game_pid=""

mkdir -p "$captures"
cp "$work/loading.png" "$captures/${name}_loading.png"
cp "$work/home.png" "$captures/${name}_home.png"
read -r w h <"$work/home.size"
echo "window ${w}x${h}; captures in $captures/${name}_{loading,home}.png"

[ "$rc" -eq 0 ] || fail "the game exited with $rc after SIGTERM"
errors="$(grep -E '^(ERROR|CRITICAL|FATAL)|runtime error|Sanitizer' "$work/game.log")"
[ -z "$errors" ] || fail "error lines in the log:
$errors"
[ "$w" -ge 300 ] && [ "$h" -gt "$w" ] || fail "the window is ${w}x${h}, not a portrait window"
differ="$(python3 "$here/xwd_png.py" differ "$work/loading.png" "$work/home.png")"
colours="$(python3 "$here/xwd_png.py" colours "$work/home.png")"
echo "home differs from loading in $differ of its pixels; $colours colours"
python3 -c "import sys; sys.exit(0 if float('$differ') > 0.3 else 1)" || fail "home looks like the loading screen"
[ "$colours" -gt 500 ] || fail "the home capture has only $colours colours"
[ -s "$work/home/.local/share/Atelier/Atelier/prefs.db" ] || fail "no save store in the player's data folder"
echo "PASSED"
