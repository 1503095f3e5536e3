#!/usr/bin/env bash
# Peak memory (resident set) of the game's three ways of running, on the shipped content:
# the board of a map in a window (on a virtual X server, Xvfb, installed here when missing) for
# 600 frames, the same headless for 600 frames at 540x960, and the balance simulator over
# seeds 1-200. Also the simulator's content load and the start-up of a headless board next to
# a raw read of the package files.
#
#   scripts/measure-memory.sh [BUILD_DIR] [MAP]
# KW_GAME, KW_SIM and KW_SHIPPED point at other executables and content (older builds).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
map=${2:-2}
game=${KW_GAME:-$build/src/kindlewood}
sim=${KW_SIM:-$build/src/kindlewood-sim}
shipped=${KW_SHIPPED:-$build/data}
./scripts/deps.sh --xvfb
data=$(mktemp -d)
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$data"' EXIT
sleep 1

# The packages are mapped, so their pages that a run touches count in its resident set, and
# a file written moments ago (a fresh content build) sits in the page cache in large pieces that
# one touch maps whole: drop the packages' cached pages first, so every run counts what it reads.
for package in "$shipped"/*; do
  dd if="$package" iflag=nocache count=0 status=none
done

peak() {  # peak RSS in MB of a command, from GNU time's report
  /usr/bin/time -f "%M" -o "$data/rss" "$@" >/dev/null 2>&1
  awk '{printf "%.1f", $1 / 1024}' "$data/rss"
}
echo "peak-rss window $(DISPLAY=$display SDL_AUDIODRIVER=dummy peak "$game" --shipped-dir "$shipped" \
  --data-dir "$data" --sandbox --map "$map" --frames 600) MB"
echo "peak-rss headless $(peak "$game" --shipped-dir "$shipped" --data-dir "$data" --sandbox \
  --map "$map" --headless --frames 600) MB"
echo "peak-rss sim-200-seeds $(peak "$sim" --shipped-dir "$shipped" --data-dir "$data" \
  --map "$map" --seeds 1-200) MB"
"$sim" --shipped-dir "$shipped" --data-dir "$data" --map "$map" --seeds 1 | grep '^content-load'
