#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program in the caller's working folder, so
# relative paths in the arguments mean what they mean where they were typed; saves and
# screenshots land there too. The program finds racetrack.json beside itself in the build tree.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build"
exec "$root/build/app/dovran-demos" "$@"
