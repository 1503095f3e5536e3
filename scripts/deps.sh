#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the content build need, and the npm
# packages of the storage tests (tests/storage/node_modules, from its lockfile).
# Idempotent: apt-get and npm run only when something is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libzip-dev zlib1g-dev libdeflate-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  libspdlog-dev libcli11-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback fonts-noto-color-emoji
  awscli python3-botocore
)
# The storage tests run s3rver on node; a machine that has node and npm already keeps its own.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

# --xvfb: also the virtual X server, GNU time and xdotool, which only the window and memory
# measurements need
# (scripts/measure-idle-cpu.sh, scripts/measure-memory.sh).
if [ "${1:-}" = "--xvfb" ]; then
  packages+=(xvfb time xdotool)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  if [ "$(id -u)" -eq 0 ]; then
    as_root=()
  else
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# s3rver, pinned by the lockfile; installed again when the lockfile changes.
storage_tests="$(cd "$(dirname "$0")/.." && pwd)/tests/storage"
stamp="$storage_tests/node_modules/.package-lock.json"
if [ ! -f "$stamp" ] || [ "$storage_tests/package-lock.json" -nt "$stamp" ]; then
  echo "deps: installing the storage tests' npm packages"
  npm ci --prefix "$storage_tests" --no-audit --no-fund --loglevel=error
fi
