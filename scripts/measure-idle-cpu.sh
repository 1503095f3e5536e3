#!/usr/bin/env bash
# CPU of the game's window at rest: the game in a window on a virtual X server (Xvfb, installed
# here when missing), left alone for a settling time, then measured over SECONDS seconds from the
# kernel's count of the process's CPU time.
#
#   scripts/measure-idle-cpu.sh [BUILD_DIR] [SECONDS]
# Environment: KW_GAME (the game executable), KW_SHIPPED (the shipped folder), KW_MAP (2),
# KW_SETTLE (5 s before measuring), KW_SCREEN (sandbox: the board debug screen on KW_MAP; title:
# the real program left on its title; game: the real program, started from the title with Space
# and measured on the game screen), KW_KEYS (game: the keys pressed after the game screen came
# up, each followed by the settling time; "Escape" skips a new run's opening scenario; a leading
# "space" is the start press itself), KW_SHOT
# (a file: the window's picture, taken with F12 after the measurement).
#
# The title plays its opening before it takes Space, so Space is pressed once a second until the
# game's log shows the game screen's board set up (or its opening scenario's first step), for at
# most KW_START_WAIT (60) seconds; the script stops with an error when it never does, instead of
# measuring the title by mistake. It prints which screen it measured and the renderer in use.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-20}
game=${KW_GAME:-$build/src/kindlewood}
shipped=${KW_SHIPPED:-$build/data}
map=${KW_MAP:-2}
settle=${KW_SETTLE:-5}
screen=${KW_SCREEN:-sandbox}
keys=${KW_KEYS:-}
# Space is the start press, pressed above until the game screen is up; not pressed again.
keys=${keys#space}
keys=$(echo $keys)
start_wait=${KW_START_WAIT:-60}
./scripts/deps.sh --xvfb

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
data=$(mktemp -d)
log="$data/game.log"
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
sleep 1

run() {
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --shipped-dir "$shipped" --data-dir "$data" \
    --size 540x960 --log debug "$@" >"$log" 2>&1 &
  game_pid=$!
}

case "$screen" in
  game)
    run
    # The board's set-up ends with "_secondFinish"; a new run's opening scenario starts "0:START".
    presses=0
    until grep -q -e '_secondFinish' -e '0:START' "$log"; do
      if [ "$presses" -ge "$start_wait" ] || ! kill -0 "$game_pid" 2>/dev/null; then
        echo "idle-cpu: the game screen never came up after $presses presses of Space" >&2
        exit 1
      fi
      DISPLAY=$display xdotool key space
      presses=$((presses + 1))
      sleep 1
    done
    sleep "$settle"
    for key in $keys; do
      DISPLAY=$display xdotool key "$key"
      sleep "$settle"
    done
    measured="game screen (up after $presses presses of Space${keys:+, then $keys})"
    ;;
  title)
    run
    sleep "$settle"
    measured="title"
    ;;
  sandbox)
    run --sandbox --map "$map"
    sleep "$settle"
    measured="sandbox board, map $map"
    ;;
  *)
    echo "idle-cpu: KW_SCREEN is game, title or sandbox, not $screen" >&2
    exit 2
    ;;
esac
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
game_before=$(cpu "$game_pid")
xvfb_before=$(cpu "$xvfb")
sleep "$seconds"
game_after=$(cpu "$game_pid")
xvfb_after=$(cpu "$xvfb")
renderer=$(grep -o 'Renderer: .*' "$log" | head -1 || true)
echo "idle-cpu measured: $measured; ${renderer:-Renderer: as SDL chose}"
awk -v g=$((game_after - game_before)) -v x=$((xvfb_after - xvfb_before)) -v t="$ticks" \
  -v s="$seconds" 'BEGIN {
    printf "idle-cpu window %.1f%% of a core (X server %.1f%%) over %d s\n",
           100 * g / t / s, 100 * x / t / s, s }'
if [ -n "${KW_SHOT:-}" ]; then
  DISPLAY=$display xdotool key F12
  for _ in 1 2 3 4 5; do
    sleep 1
    shot=$(ls "$data"/screenshot-*.png 2>/dev/null | head -1 || true)
    [ -n "$shot" ] && break
  done
  if [ -z "$shot" ]; then
    echo "idle-cpu: the window took no picture with F12" >&2
    exit 1
  fi
  cp "$shot" "$KW_SHOT"
  echo "idle-cpu picture: $KW_SHOT"
fi
