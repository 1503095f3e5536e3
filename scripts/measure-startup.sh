#!/usr/bin/env bash
# Start-up of the game as a process, to its first frame of a board (headless, 540x960, map 2),
# next to `cat` of the package files it reads, taking turns in one run so a busy machine slows
# both alike. Also the process that only loads its libraries and prints its help, which every
# start pays before any of our code runs. In-process figures: bench/StartupBench.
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
bare=0
for _ in $(seq "$runs"); do
  t0=$(now)
  cat "$shipped"/* >/dev/null
  t1=$(now)
  "$game" --headless --sandbox --map 2 --frames 1 --shipped-dir "$shipped" --data-dir "$data" \
    >/dev/null 2>&1
  t2=$(now)
  "$game" --help >/dev/null
  t3=$(now)
  raw=$((raw + t1 - t0))
  first=$((first + t2 - t1))
  bare=$((bare + t3 - t2))
done
ms() { awk -v ns="$1" -v n="$runs" 'BEGIN { printf "%.1f", ns / n / 1e6 }'; }
echo "raw-read (cat) $(ms $raw) ms"
echo "start-to-first-frame $(ms $first) ms ($(awk -v a=$first -v b=$raw 'BEGIN { printf "%.1f", a / b }')x the raw read)"
echo "libraries-and-help $(ms $bare) ms"
echo "start-to-first-frame-less-libraries $(ms $((first - bare))) ms ($(awk -v a=$((first - bare)) -v b=$raw 'BEGIN { printf "%.1f", a / b }')x the raw read)"
