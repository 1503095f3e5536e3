#!/usr/bin/env bash
# Builds Kindlewood and its content, then starts the game. Arguments go to the game; with none,
# the board opens on the base camp in a window (the title and game screens are still to come),
# and `--headless` alone runs the self-check of the shipped content.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
./build/release/src/kindlewood-content build --source content --out build/release/data
if [ "$#" -eq 0 ]; then
    set -- --sandbox --map 1
fi
exec ./build/release/src/kindlewood --shipped-dir build/release/data "$@"
