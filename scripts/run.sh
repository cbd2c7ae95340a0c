#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program where racetrack.json is found.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
cd "$root/assets"
exec "$root/build/app/dovran-demos" "$@"
