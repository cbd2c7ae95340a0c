#!/usr/bin/env bash
# Installs what building and running need, builds the program and scenefile only, and starts the
# program in the caller's working folder, so relative paths in the arguments mean what they mean
# where they were typed; saves and screenshots land there too. The program finds racetrack.json
# beside itself in the build tree.
# build/ is configured with the same flags as scripts/test.sh uses (warnings are errors in both),
# so the test command reuses every object built here; a new build folder leaves the tests out
# until scripts/test.sh turns them on.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
"$root/scripts/install-deps.sh" run
tests=()
[ -f "$build/CMakeCache.txt" ] || tests=(-DDEMO_TESTS=OFF)
"$root/scripts/build.sh" --targets "dovran-demos scenefile" "$build" -DDEMO_WERROR=ON "${tests[@]}"
exec "$build/app/dovran-demos" "$@"
