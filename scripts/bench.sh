#!/usr/bin/env bash
# Builds and runs the benchmarks under Xvfb (software GL, so figures compare across machines).
# Usage: scripts/bench.sh [--split] [extra Google Benchmark flags, e.g. --benchmark_filter=Hovercar]
#   --split  also samples each scene's default frame with perf and prints where the main
#            thread's time goes: the program's own code, the engine, GL and the window system.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BENCH_BUILD_DIR:-$root/build}"
split=0
if [ "${1:-}" = "--split" ]; then split=1; shift; fi

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DDEMO_TESTS=ON

under_xvfb() { xvfb-run -a -s "-screen 0 1280x1024x24" "$@"; }

echo "== machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores"
# The race track reads racetrack.json from the working directory.
cd "$root/assets"
# Each figure already averages hundreds of frames; the big worlds take minutes.
under_xvfb "$build/bench/frame_cost_bench" --benchmark_counters_tabular=true "$@"
# The real program on a generated world of 1,000 bodies, driven by its 16 ms timer.
world="$(mktemp --suffix=.json)"
"$build/bench/frame_cost_bench" --write-world 1000 "$world"
echo "== the program on a 1,000-body world: $(under_xvfb python3 "$root/bench/program_frame_rate.py" \
  "$build/app/dovran-demos" "$world")"
rm -f "$world"

if [ -x "$build/bench/serializer_bench" ]; then
  # Interleaved repetitions put the machine's drift on the measured and the reference side alike.
  "$build/bench/serializer_bench" --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true "$@"
fi

if [ -x "$build/bench/plots_bench" ]; then
  # The panel's plots: keeping their history, and drawing the open section.
  under_xvfb "$build/bench/plots_bench" --benchmark_counters_tabular=true
fi

if [ "$split" = 1 ]; then
  command -v perf >/dev/null || { echo "perf is not installed: no split"; exit 0; }
  data="$(mktemp -d)"
  trap 'rm -rf "$data"' EXIT
  echo "== main thread's samples per frame: program / engine / GL, X and kernel / C library"
  for bench in $(under_xvfb "$build/bench/frame_cost_bench" --benchmark_list_tests | grep '^frame/'); do
    under_xvfb perf record -q -F 2000 -o "$data/perf.data" "$build/bench/frame_cost_bench" \
      --benchmark_filter="^${bench}\$" >/dev/null 2>&1
    # The process's own thread (llvmpipe's rasterising threads have their own names).
    perf report -i "$data/perf.data" --comm frame_cost_benc --sort dso --stdio 2>/dev/null |
      awk -v name="$bench" '
        /^#/ || NF < 2 { next }
        { share = $1; sub(/%/, "", share); dso = $2 }
        dso == "frame_cost_bench" { program += share; next }
        dso ~ /^libbox2d/ { engine += share; next }
        dso ~ /^(libc\.so|libm\.so|libstdc\+\+)/ { libc += share; next }
        { gl += share }
        END {
          total = program + engine + gl + libc
          if (total == 0) total = 1
          printf "%-45s program %5.1f%%  engine %5.1f%%  GL/X/kernel %5.1f%%  C library %5.1f%%\n",
                 name, 100 * program / total, 100 * engine / total, 100 * gl / total, 100 * libc / total
        }'
  done
fi
