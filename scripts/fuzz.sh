#!/bin/sh
# Builds the fuzzers with clang, ASan and UBSan in build-fuzz and runs them: scene_reader_fuzzer
# feeds the reader arbitrary text; scene_bounds_fuzzer builds documents with values all over the
# reader's bounds and checks that what loads stays finite; recording_fuzzer feeds the recording
# reader arbitrary text, seeded with the golden replays and fuzz/corpus-recordings; scene_syntax_fuzzer feeds the same bytes
# to the jsoncpp and the rapidjson parse and fails on any difference in verdict, error or tree;
# scene_paths_fuzzer reads the same bytes through both whole reading paths and fails on any
# difference in acceptance, message, warnings or world.
#   fuzz.sh [check]      the test command's run: every input of the committed corpora (fuzz/corpus
#                        with the good and the bad documents for the reader, fuzz/corpus-bounds
#                        for the bounds, fuzz/corpus-recordings and the golden replays for recordings, fuzz/corpus-syntax
#                        with the reader's inputs for the two parses, fuzz/corpus-paths with
#                        them for the two reading paths) run once through its
#                        target, so it fails on a change and not on luck. Mutations are left to
#                        the long runs: libFuzzer's path from a fixed seed still depends on the
#                        order the folders list their files in, which differs between clones.
#   fuzz.sh long SECONDS [JOBS [TARGET]]
#                        a long random run of TARGET (default scene_reader_fuzzer) with a fresh
#                        seed in JOBS processes (default 1); new inputs gather in
#                        build-fuzz/TARGET-corpus, findings in build-fuzz/TARGET-findings, and the
#                        run goes on after one
# Either fails on a finding. Every finding becomes a document in fuzz/corpus (with its fix).
set -eu
mode="${1:-check}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CXX="${CXX:-clang++}" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEMO_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$build" --target scene_reader_fuzzer scene_bounds_fuzzer scene_syntax_fuzzer scene_paths_fuzzer recording_fuzzer -j"$(nproc)" >/dev/null
common="-timeout=20 -rss_limit_mb=2048 -max_len=16384 -dict=$root/fuzz/scene.dict -print_final_stats=1"
seeds="$root/fuzz/corpus $root/tests/data/golden $root/tests/data/bad"

case "$mode" in
check)
    # -runs=0: the corpora are run, nothing is mutated; nothing is written beside them.
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    mkdir "$scratch/reader" "$scratch/bounds" "$scratch/recordings" "$scratch/syntax" "$scratch/paths"
    # shellcheck disable=SC2086
    "$build/fuzz/scene_reader_fuzzer" $common -seed=1 -runs=0 -artifact_prefix="$scratch/" "$scratch/reader" $seeds
    "$build/fuzz/scene_bounds_fuzzer" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 -seed=1 -runs=0 \
        -artifact_prefix="$scratch/" "$scratch/bounds" "$root/fuzz/corpus-bounds"
    # shellcheck disable=SC2086
    "$build/fuzz/scene_syntax_fuzzer" $common -seed=1 -runs=0 -artifact_prefix="$scratch/" "$scratch/syntax" \
        "$root/fuzz/corpus-syntax" $seeds
    # shellcheck disable=SC2086
    "$build/fuzz/scene_paths_fuzzer" $common -seed=1 -runs=0 -artifact_prefix="$scratch/" "$scratch/paths" \
        "$root/fuzz/corpus-paths" "$root/fuzz/corpus-syntax" $seeds
    "$build/fuzz/recording_fuzzer" -timeout=20 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 -seed=1 \
        -runs=0 -artifact_prefix="$scratch/" "$scratch/recordings" "$root/fuzz/corpus-recordings" "$root/tests/data/replays"
    ;;
long)
    seconds="${2:?fuzz.sh long SECONDS [JOBS [TARGET]]}"
    jobs="${3:-1}"
    target="${4:-scene_reader_fuzzer}"
    corpus="$build/$target-corpus"
    findings="$build/$target-findings"
    mkdir -p "$corpus" "$findings"
    extra=""
    case "$target" in
    # Each input is stepped 600 times; under the sanitizers the worst worlds (bullets among shapes
    # 100 km across) take up to a minute, which is slow, not a finding.
    scene_bounds_fuzzer) seeds="$root/fuzz/corpus-bounds" extra="-timeout=300 -report_slow_units=300" ;;
    recording_fuzzer) seeds="$root/fuzz/corpus-recordings $root/tests/data/replays" ;;
    scene_syntax_fuzzer) seeds="$root/fuzz/corpus-syntax $seeds" ;;
    scene_paths_fuzzer) seeds="$root/fuzz/corpus-paths $root/fuzz/corpus-syntax $seeds" ;;
    esac
    # shellcheck disable=SC2086
    "$build/fuzz/$target" $common $extra -seed=0 -max_total_time="$seconds" -fork="$jobs" -ignore_crashes=1 \
        -artifact_prefix="$findings/" "$corpus" $seeds
    [ -z "$(ls -A "$findings")" ]
    ;;
*)
    echo "usage: fuzz.sh [check] | fuzz.sh long SECONDS [JOBS [TARGET]]" >&2
    exit 2
    ;;
esac
