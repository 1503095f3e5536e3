#!/usr/bin/env bash
# CPU of the game's window at rest: the board of a map in a window on a virtual X server
# (Xvfb, installed here when missing), left alone for a settling time, then measured over
# SECONDS seconds from the kernel's count of the process's CPU time.
#
#   scripts/measure-idle-cpu.sh [BUILD_DIR] [SECONDS]
# Environment: KW_GAME (the game executable), KW_SHIPPED (the shipped folder), KW_MAP (2),
# KW_SETTLE (5 s before measuring), KW_SCREEN (sandbox: the board debug screen on KW_MAP; game:
# the real program, started from the title with a press of Space, measured on the game screen),
# KW_KEYS (game: the keys pressed one by one, each followed by a settling time; "space" by
# default, "space Escape" also skips a new run's opening scenario), KW_SHOT (a file: the window's
# picture, taken with F12 after the measurement).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-20}
game=${KW_GAME:-$build/src/kindlewood}
shipped=${KW_SHIPPED:-$build/data}
map=${KW_MAP:-2}
settle=${KW_SETTLE:-5}
screen=${KW_SCREEN:-sandbox}
keys=${KW_KEYS:-space}
./scripts/deps.sh --xvfb

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
data=$(mktemp -d)
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
sleep 1

if [ "$screen" = game ]; then
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --shipped-dir "$shipped" --data-dir "$data" \
    --size 540x960 >/dev/null 2>&1 &
  game_pid=$!
  sleep "$settle"
  # The title's start (and whatever else is asked for), each key followed by a settling time.
  for key in $keys; do
    DISPLAY=$display xdotool key "$key"
    sleep "$settle"
  done
else
  DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --shipped-dir "$shipped" --data-dir "$data" \
    --sandbox --map "$map" --size 540x960 >/dev/null 2>&1 &
  game_pid=$!
  sleep "$settle"
fi
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
game_before=$(cpu "$game_pid")
xvfb_before=$(cpu "$xvfb")
sleep "$seconds"
game_after=$(cpu "$game_pid")
xvfb_after=$(cpu "$xvfb")
awk -v g=$((game_after - game_before)) -v x=$((xvfb_after - xvfb_before)) -v t="$ticks" \
  -v s="$seconds" 'BEGIN {
    printf "idle-cpu window %.1f%% of a core (X server %.1f%%) over %d s\n",
           100 * g / t / s, 100 * x / t / s, s }'
if [ -n "${KW_SHOT:-}" ]; then
  DISPLAY=$display xdotool key F12
  sleep 1
  cp "$(ls "$data"/screenshot-*.png | head -1)" "$KW_SHOT"
fi
