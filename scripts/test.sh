#!/usr/bin/env bash
# Checks the layers, builds Kindlewood and runs the whole test suite: once in release, once
# under AddressSanitizer and UBSan. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
# The layers first: a wrong include is found in a second, before any build.
./scripts/check-layers.sh
jobs=$(nproc)
for preset in release asan; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
