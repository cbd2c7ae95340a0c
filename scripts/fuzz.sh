#!/bin/sh
# Builds the scene-reader fuzzer with clang, ASan and UBSan in build-fuzz and runs it for the
# given number of seconds (default 60), seeded with the golden documents; then the recording
# reader's for a quarter of that, seeded with the golden replays. Fails on any finding.
set -eu
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CXX="${CXX:-clang++}" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target scene_reader_fuzzer recording_fuzzer -j"$(nproc)" >/dev/null
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cd "$build"
./fuzz/scene_reader_fuzzer -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
    -dict="$root/fuzz/scene.dict" -print_final_stats=1 "$corpus" "$root/tests/data/golden"
recordings="$build/fuzz-recordings"
mkdir -p "$recordings"
exec ./fuzz/recording_fuzzer -max_total_time="$(( (seconds + 3) / 4 ))" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
    -print_final_stats=1 "$recordings" "$root/tests/data/replays"
