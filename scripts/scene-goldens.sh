#!/usr/bin/env bash
# Writes one scene's golden files, all named by the stem of its row in app/scene_registry.cpp:
# its golden recording tests/data/replays/STEM.rec (from its play in scripts/golden_play.py), its
# reference pictures tests/data/pictures/STEM_*.png, its README pictures docs/screenshots/STEM*.png,
# and the README's table of scenes from the registry. For a new scene, or after a deliberate
# change of one. Usage: scripts/scene-goldens.sh STEM [BUILD_DIR] (the build must be current).
set -euo pipefail
[ $# -ge 1 ] || { sed -n 2,6p "$0"; exit 2; }
stem="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${2:-$root/build}" && pwd)"
run() { if [ -n "${DISPLAY:-}" ]; then "$@"; else xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; fi; }

"$root/scripts/record-goldens.sh" "$build" "$stem"
# The race track reads racetrack.json from the working directory, as the test does.
(cd "$root/assets" && UPDATE_PICTURES=1 run "$build/tests/pictures/scene_pictures_test" \
  --gtest_filter="EveryScene/ScenePictures.*/$stem")
echo "wrote $root/tests/data/pictures/${stem}_*.png"
python3 "$root/scripts/screenshots.py" "$build/app/dovran-demos" "$root/docs/screenshots" "$stem"
python3 -c "import sys; sys.path.insert(0, '$root/tests/e2e'); import scene_rows; scene_rows.write_readme_table()"
echo "wrote the README's table of scenes"
