#!/usr/bin/env bash
# Installs the Debian packages that building, testing and the content build need.
# Idempotent: apt-get runs only when something is missing. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libzip-dev zlib1g-dev libdeflate-dev nlohmann-json3-dev libssl-dev libcurl4-openssl-dev
  libspdlog-dev libcli11-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback fonts-noto-color-emoji
)

# --xvfb: also the virtual X server and GNU time, which only the window and memory measurements need
# (scripts/measure-idle-cpu.sh, scripts/measure-memory.sh).
if [ "${1:-}" = "--xvfb" ]; then
  packages+=(xvfb time)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
