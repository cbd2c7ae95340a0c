#!/usr/bin/env bash
# Rewrites docs/format.md from the member tables with the built scenefile.
# Usage: scripts/format-reference.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
tool="$build/app/scenefile"
[ -x "$tool" ] || { echo "no $tool: build first (scripts/build.sh)" >&2; exit 1; }
tmp="$(mktemp "$root/docs/.format.md.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
"$tool" schema --markdown >"$tmp"
chmod 644 "$tmp"
mv "$tmp" "$root/docs/format.md"
trap - EXIT
