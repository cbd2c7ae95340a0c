#!/usr/bin/env bash
# Configures and builds the project.
# Usage: scripts/build.sh [--targets "T1 T2 ..."] [BUILD_DIR] [extra cmake args...]
#   --targets  build only these targets (and what they need) instead of everything
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
targets=()
if [ "${1:-}" = "--targets" ]; then
  read -r -a targets <<<"$2"
  shift 2
fi
build="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
else
  cmake --build "$build" -j"$(nproc)"
fi
