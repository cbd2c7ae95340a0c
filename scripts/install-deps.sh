#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Does nothing when all are already present.
# Usage: scripts/install-deps.sh [run|all]
#   run  what building and running the program and scenefile need (scripts/run.sh)
#   all  that, and what the tests, benchmarks, fuzzers, man pages and packages need (default)
set -euo pipefail

run_packages=(
  build-essential cmake pkg-config
  libbox2d-dev freeglut3-dev libgl-dev libglu1-mesa-dev
  libimgui-dev libstb-dev libjsoncpp-dev rapidjson-dev
)
test_packages=(
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format valgrind git
  help2man groff-base dpkg-dev file fakeroot lintian
  xvfb xauth xdotool imagemagick x11-utils python3 python3-jsonschema
)

case "${1:-all}" in
run) packages=("${run_packages[@]}") ;;
all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*) echo "usage: install-deps.sh [run|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine's package lists may be empty or stale.
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
