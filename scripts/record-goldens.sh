#!/usr/bin/env bash
# Re-records the golden replays after a deliberate change of a scene's behaviour: writes each
# scene's scripted play (scripts/golden_play.py), replays it and keeps the recording with the
# world's hashes in tests/data/replays/STEM.rec. Usage: scripts/record-goldens.sh [BUILD_DIR [STEM]]
# (with STEM, only that scene's).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
program="$build/app/dovran-demos"
out="$root/tests/data/replays"
plays="$(mktemp -d)"
trap 'rm -rf "$plays"' EXIT
python3 "$root/scripts/golden_play.py" "$plays" ${2:+"$2"}
for play in "$plays"/*.play; do
  name="$(basename "$play" .play)"
  # A play has no hashes to compare: the check (which needs no display) plays it whole, writes
  # the golden recording and says there was nothing to check (status 1); any other outcome fails.
  status=0
  output="$(cd "$root/assets" && "$program" --check "$play" --record "$out/$name.rec")" || status=$?
  if [ "$status" != 1 ] || ! grep -q ": nothing to check: " <<<"$output"; then
    echo "$output" >&2
    exit 1
  fi
  echo "recorded $out/$name.rec"
done
