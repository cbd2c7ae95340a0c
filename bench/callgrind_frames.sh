#!/usr/bin/env bash
# Instructions per frame, all threads, of frame_cost_bench's runs under callgrind: the machine's
# load moves CPU times by a millisecond or more, but not these counts.
# Usage (under an X server, from assets/): bench/callgrind_frames.sh FRAME_COST_BENCH FRAMES [FILTER]
set -euo pipefail
bench="$1"
frames="$2"
filter="${3:-.}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# The software driver compiles its shaders at run time: callgrind must notice code it rewrites.
valgrind --tool=callgrind --smc-check=all-non-file --callgrind-out-file="$out/cg.%p" \
  "$bench" --frames "$frames" --benchmark_filter="$filter" >/dev/null 2>"$out/log" ||
  { cat "$out/log" >&2; exit 1; }
python3 - "$out" "$frames" <<'PY'
import glob, re, sys
folder, frames = sys.argv[1], int(sys.argv[2])
runs = {}
for path in glob.glob(folder + "/cg.*"):
    text = open(path, errors="replace").read()
    trigger = re.search(r"^desc: Trigger: Client Request: (.*) (on|off|empty|replay)$", text, re.M)
    total = re.search(r"^summary: (\d+)", text, re.M)
    if trigger and total:
        runs.setdefault(trigger.group(1), {})[trigger.group(2)] = int(total.group(1)) / frames / 1e6
print("%-28s %9s %9s %9s %9s %7s %7s" % ("Mi per frame", "on", "off", "drawing", "replay", "on/off", "d/r"))
for name, r in sorted(runs.items()):
    drawing, replay = r["on"] - r["off"], r["replay"] - r["empty"]
    print("%-28s %9.2f %9.2f %9.2f %9.2f %7.2f %7.2f" % (name, r["on"], r["off"], drawing, replay,
          r["on"] / r["off"], drawing / replay if replay > 0 else 0.0))
PY
