#!/usr/bin/env bash
# Kills a process that saves without pause at random moments, and checks after every kill that
# the save file holds one whole saved state, never an older one than after the kill before.
#   scripts/save-crash-loop.sh [kills] [kindlewood-save]
# defaults: 1000 kills, build/release/src/kindlewood-save (build it first).
set -euo pipefail
cd "$(dirname "$0")/.."
kills=${1:-1000}
tool=${2:-build/release/src/kindlewood-save}
if [ ! -x "$tool" ]; then
  echo "save-crash-loop: $tool is missing (build the project first)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/userdata
previous=-1
inside=0  # kills that came between making the temporary file and renaming it

for ((kill = 1; kill <= kills; kill++)); do
  coproc stress { exec "$tool" stress "$file"; }
  pid=$stress_PID
  # The tool says when it starts saving; then 0 to 39 ms: before its first save ends, between
  # two saves, or anywhere inside one.
  read -r -u "${stress[0]}" _ || true
  sleep "$(printf '0.%03d' $((RANDOM % 40)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  # The temporary file exists from the moment a write makes it until the rename; removing what a
  # kill left makes the count below exact (a stale one is simply written over otherwise).
  if [ -e "$file.tmp" ]; then
    inside=$((inside + 1))
    rm -f "$file.tmp"
  fi
  if [ ! -e "$file" ]; then
    if [ "$previous" -ge 0 ]; then
      echo "save-crash-loop: kill $kill: the save file is gone (state $previous was saved)" >&2
      exit 1
    fi
    continue  # killed before its first save ended
  fi
  if ! state=$("$tool" stress-check "$file"); then
    kept=${TMPDIR:-/tmp}/save-crash-loop.failed-userdata
    cp "$file" "$kept" 2>/dev/null || true
    echo "save-crash-loop: kill $kill: the save file does not hold a whole state (kept as $kept)" >&2
    exit 1
  fi
  if [ "$state" -lt "$previous" ]; then
    echo "save-crash-loop: kill $kill: state $state is older than $previous seen before" >&2
    exit 1
  fi
  previous=$state
done

if [ "$previous" -lt 0 ]; then
  echo "save-crash-loop: no save ended in $kills runs: nothing was checked" >&2
  exit 1
fi
echo "save-crash-loop: $kills kills, every save file whole; last state $previous; $inside of the kills inside a write"
