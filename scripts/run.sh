#!/usr/bin/env bash
# Builds Kindlewood and its content, then starts the game. Arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
./build/release/src/kindlewood-content build --source content --out build/release/data
exec ./build/release/src/kindlewood --shipped-dir build/release/data "$@"
