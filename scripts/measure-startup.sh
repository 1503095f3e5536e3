#!/usr/bin/env bash
# Start-up of the game as a process, next to `cat` of the package files, taking turns in one run
# so a busy machine slows all alike (headless, 540x960):
#   first-frame   the game's own start to its first frame (the start-up screen under its
#                 curtain, as a player sees it first);
#   board-frame   the board debug screen's start to the first frame of map 2's board (every
#                 package read, the board set up, its pictures decoded);
#   libraries     the process that only loads its libraries and prints its help, which every
#                 start pays before any of our code runs.
# Each figure is the whole process, exit included. In-process figures: bench/StartupBench.
#
#   scripts/measure-startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-20}
game=${KW_GAME:-$build/src/kindlewood}
shipped=${KW_SHIPPED:-$build/data}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

now() { date +%s%N; }
raw=0
first=0
board=0
bare=0
for _ in $(seq "$runs"); do
  t0=$(now)
  cat "$shipped"/* >/dev/null
  t1=$(now)
  "$game" --headless --frames 1 --shipped-dir "$shipped" --data-dir "$data" >/dev/null 2>&1
  t2=$(now)
  "$game" --headless --sandbox --map 2 --frames 1 --shipped-dir "$shipped" --data-dir "$data" \
    >/dev/null 2>&1
  t3=$(now)
  "$game" --help >/dev/null
  t4=$(now)
  raw=$((raw + t1 - t0))
  first=$((first + t2 - t1))
  board=$((board + t3 - t2))
  bare=$((bare + t4 - t3))
done
ms() { awk -v ns="$1" -v n="$runs" 'BEGIN { printf "%.1f", ns / n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$raw" 'BEGIN { printf "%.1f", a / b }'; }
echo "raw-read (cat) $(ms $raw) ms"
echo "first-frame $(ms $first) ms ($(ratio $first)x the raw read)"
echo "board-frame $(ms $board) ms ($(ratio $board)x the raw read)"
echo "libraries-and-help $(ms $bare) ms"
