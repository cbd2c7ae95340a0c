#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, runs and tests with.
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libbox2d-dev freeglut3-dev libgl-dev libglu1-mesa-dev
  libimgui-dev libstb-dev libjsoncpp-dev rapidjson-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format valgrind git
  help2man dpkg-dev file fakeroot lintian
  xvfb xauth xdotool imagemagick x11-utils python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
