#!/usr/bin/env bash
# CPU of the game's window at rest: the board of a map in a window on a virtual X server
# (Xvfb, installed here when missing), left alone for a settling time, then measured over
# SECONDS seconds from the kernel's count of the process's CPU time.
#
#   scripts/measure-idle-cpu.sh [BUILD_DIR] [SECONDS]
# Environment: KW_GAME (the game executable), KW_SHIPPED (the shipped folder), KW_MAP (2),
# KW_SETTLE (5 s before measuring).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${2:-20}
game=${KW_GAME:-$build/src/kindlewood}
shipped=${KW_SHIPPED:-$build/data}
map=${KW_MAP:-2}
settle=${KW_SETTLE:-5}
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

DISPLAY=$display SDL_AUDIODRIVER=dummy "$game" --shipped-dir "$shipped" --data-dir "$data" \
  --sandbox --map "$map" --size 540x960 >/dev/null 2>&1 &
game_pid=$!
sleep "$settle"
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
