#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its benchmarks build against.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev
  libsdl2-mixer-dev libsdl2-ttf-dev libfontconfig-dev
  fonts-droid-fallback fonts-wqy-microhei fonts-dejavu-core
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  xvfb xauth
  clang libclang-rt-14-dev
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
