#!/usr/bin/env bash
# Drives the sanitizer build of the program with seeded random X events for as long as asked.
# Usage: scripts/random-driver.sh [MINUTES_PER_SEED] [SEED...]   (default: 5 minutes, seed 1)
# A failure names the seed and the event; the logs in build-asan/random-driver-logs replay it:
#   tests/soak/random_x_driver.py --replay LOG   (with the same environment as below)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes="${1:-5}"
shift || true
seeds=("${@:-1}")
[ "${#seeds[@]}" -gt 0 ] || seeds=(1)

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-asan" -DDEMO_SANITIZE=ON

# As in the test command: leaks on, and the software GL driver preloaded for the leak suppressions.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/.ci/lsan.supp"
export LD_PRELOAD="$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1)"
export DEMO_PROGRAM="$root/build-asan/app/dovran-demos"
export DEMO_ASSETS="$root/assets"
exec python3 "$root/tests/soak/random_x_driver.py" --seeds "${seeds[@]}" --minutes "$minutes" \
  --log-dir "$root/build-asan/random-driver-logs"
