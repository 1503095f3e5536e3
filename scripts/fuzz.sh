#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs one of them (or all) for a while.
#   scripts/fuzz.sh [fuzz_csv|fuzz_package|fuzz_tables|fuzz_save_json|fuzz_save_file|fuzz_spriteanim|all] [seconds]   defaults: all, 60
# New inputs collect in build/fuzz/corpus/<target>; the seeds in tests/fuzz/corpus/<target> are
# only read. A crash leaves its input in build/fuzz/findings/<target>.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-all}
seconds=${2:-60}
targets=(fuzz_csv fuzz_package fuzz_tables fuzz_save_json fuzz_save_file fuzz_spriteanim)

./scripts/deps.sh
# The fuzz build alone needs clang and its sanitizer runtimes.
missing=()
for p in clang libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$target" = all ]; then
  run=("${targets[@]}")
else
  run=("$target")
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${run[@]}"

for t in "${run[@]}"; do
  work=build/fuzz/corpus/$t
  findings=build/fuzz/findings/$t
  mkdir -p "$work" "$findings"
  echo "fuzz: running $t for ${seconds}s"
  ./build/fuzz/tests/fuzz/"$t" "$work" "tests/fuzz/corpus/$t" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/"
done
