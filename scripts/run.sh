#!/usr/bin/env bash
# Builds Kindlewood and its content, then starts the game in a window: the start-up screen checks
# and loads the content from the build's storage folder, then the title screen. Arguments go to
# the game (`--headless` alone starts it up to the title and stops; `--sandbox --map 1` opens the
# board debug screen).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
./build/release/src/kindlewood-content build --source content --out build/release/data
exec ./build/release/src/kindlewood --shipped-dir build/release/data "$@"
