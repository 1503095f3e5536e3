#!/usr/bin/env bash
# Plays the whole balance check: every region of content/balance/BalanceSheet.csv over 200 seeds
# (or the seeds given, e.g. ./scripts/balance.sh 1-500), by the skilled player and the auto mode,
# and prints the table with the auto mode's stop reasons. Fails when a measure is out of range.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds="${1:-1-200}"
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target kindlewood-sim kindlewood-content >/dev/null
./build/release/src/kindlewood-content build --source content --out build/release/data >/dev/null
exec ./build/release/src/kindlewood-sim --shipped-dir build/release/data \
  --gate content/balance/BalanceSheet.csv --seeds "$seeds"
