#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (idempotent: skips when present).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libstb-dev fonts-dejavu-core
  libbullet-dev librecast-dev libpugixml-dev libcurl4-openssl-dev nlohmann-json3-dev
  libspdlog-dev libcpp-httplib-dev libsqlite3-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  xvfb xauth xdotool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
