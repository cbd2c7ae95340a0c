#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (under Xvfb when there is no display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"

run_ctest() { ctest --test-dir "$1" --output-on-failure -j"$(nproc)" --timeout 600; }

if [ -z "${DISPLAY:-}" ]; then
  export -f run_ctest
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "run_ctest '$root/build'"
else
  run_ctest "$root/build"
fi
