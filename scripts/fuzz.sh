#!/bin/sh
# Builds the scene-reader fuzzer with clang, ASan and UBSan in build-fuzz and runs it for the
# given number of seconds (default 60), seeded with the golden documents. Fails on any finding.
set -eu
seconds="${1:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CXX="${CXX:-clang++}" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target scene_reader_fuzzer -j"$(nproc)" >/dev/null
corpus="$build/fuzz-corpus"
mkdir -p "$corpus"
cd "$build"
exec ./fuzz/scene_reader_fuzzer -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=16384 \
    -dict="$root/fuzz/scene.dict" -print_final_stats=1 "$corpus" "$root/tests/data/golden"
