#!/usr/bin/env bash
# Re-makes the README's pictures: builds, starts the real program under its own Xvfb and captures
# each scene of the list into docs/screenshots/. Usage: scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build"
python3 "$root/scripts/screenshots.py" "$build/app/dovran-demos" "$root/docs/screenshots"
