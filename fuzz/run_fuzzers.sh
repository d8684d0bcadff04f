#!/usr/bin/env bash
# Builds every libFuzzer target with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build/fuzz, seeds a corpus per target from the datakit's files (written into build/fuzz/kit), and
# runs each target in turn for SECONDS on its corpus, which keeps what the runs find.
#   fuzz/run_fuzzers.sh          the campaign: ten minutes per target
#   fuzz/run_fuzzers.sh 60       a minute per target
#   fuzz/run_fuzzers.sh 5        a few seconds each, as ./test.sh runs them
#   fuzz/run_fuzzers.sh 600 block_set_fuzz mission_json_fuzz    only the targets named
# An input that crashes a target is left in build/fuzz/crashes/TARGET/ and the script ends with
# status 1 after the other targets have run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "usage: fuzz/run_fuzzers.sh [SECONDS [TARGET...]]" >&2; exit 2; }
build="$PWD/build/fuzz" # absolute: a target may change its current folder
all_targets=(mission_file_fuzz map_file_fuzz block_info_fuzz config_fuzz palette_fuzz sprite_bank_fuzz block_set_fuzz
    mission_json_fuzz tiled_tmx_fuzz tiled_json_fuzz commit_record_fuzz)
targets=("${all_targets[@]}")
if [ $# -gt 1 ]; then
    for named in "${@:2}"; do
        [[ " ${all_targets[*]} " == *" $named "* ]] || { echo "no fuzz target $named" >&2; exit 2; }
    done
    targets=("${@:2}")
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQARN_FUZZ=ON -DQARN_TESTS=OFF \
    -DQARN_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target qarn-datakit qarn-mission "${targets[@]}"

# The seeds: our own game data, as the editor reads it.
kit="$build/kit"
rm -rf "$kit"
ASAN_OPTIONS=detect_leaks=0 "$build/tools/datakit/qarn-datakit" "$kit"
corpus="$build/corpus"
for target in "${all_targets[@]}"; do mkdir -p "$corpus/$target" "$build/crashes/$target"; done
cp "$kit/missions/DEMO.mis" "$corpus/mission_file_fuzz/"
cp "$kit/missions/DEMO.map" "$corpus/map_file_fuzz/"
# The block-info target takes its block count from the input's first two bytes: the demo's 84.
{ printf '\x54\x00'; cat "$kit/missions/DEMO.inf"; } >"$corpus/block_info_fuzz/DEMO.inf"
cp "$kit/qarn.cfg" "$corpus/config_fuzz/"
cp "$kit/data/qarn.pal" "$corpus/palette_fuzz/"
cp "$kit"/data/*.spr "$corpus/sprite_bank_fuzz/"
cp "$kit/missions/DEMO.blk" "$corpus/block_set_fuzz/"
# The JSON of qarn-mission: the whole demo mission, and its mission file alone.
ASAN_OPTIONS=detect_leaks=0 "$build/tools/mission_tool/qarn-mission" dump "$kit/missions/DEMO" \
    -o "$corpus/mission_json_fuzz/DEMO.json"
ASAN_OPTIONS=detect_leaks=0 "$build/tools/mission_tool/qarn-mission" dump "$kit/missions/DEMO.mis" \
    -o "$corpus/mission_json_fuzz/DEMO.mis.json"
# The maps of qarn-mission export-tiled, TMX and JSON: the demo followed by its tileset files, each after a
# NUL byte (fuzz/tiled_map_files.h), and, where Tiled is installed, with tilesets embedded by Tiled itself
# and with the tilesets as Tiled's JSON, so the import's mapping and every reader are reached.
mkdir -p "$kit/tiled"
tool="$build/tools/mission_tool/qarn-mission"
ASAN_OPTIONS=detect_leaks=0 "$tool" export-tiled "$kit/missions/DEMO" -o "$kit/tiled/DEMO.tmx"
ASAN_OPTIONS=detect_leaks=0 "$tool" export-tiled "$kit/missions/DEMO" -o "$kit/tiled/DEMO.tmj"
with_tilesets() { # MAP TILESET... > INPUT
    cat "$1"
    for tileset in "${@:2}"; do printf '\0' && cat "$tileset"; done
}
with_tilesets "$kit/tiled/DEMO.tmx" "$kit"/tiled/DEMO-{blocks,actors}.tsx >"$corpus/tiled_tmx_fuzz/DEMO.tmx"
with_tilesets "$kit/tiled/DEMO.tmj" "$kit"/tiled/DEMO-{blocks,actors}.tsx >"$corpus/tiled_json_fuzz/DEMO.tmj"
if command -v tiled >/dev/null; then
    export QT_QPA_PLATFORM=offscreen
    tiled --export-map --embed-tilesets tmx "$kit/tiled/DEMO.tmx" "$corpus/tiled_tmx_fuzz/DEMO-embedded.tmx" \
        2>/dev/null || true
    tiled --export-map --embed-tilesets json "$kit/tiled/DEMO.tmx" "$corpus/tiled_json_fuzz/DEMO-embedded.tmj" \
        2>/dev/null || true
    for part in blocks actors; do
        tiled --export-tileset json "$kit/tiled/DEMO-$part.tsx" "$kit/tiled/DEMO-$part.tsj" 2>/dev/null || true
    done
    sed 's/-\(blocks\|actors\)\.tsx/-\1.tsj/' "$kit/tiled/DEMO.tmj" >"$kit/tiled/DEMO-tsj.tmj"
    with_tilesets "$kit/tiled/DEMO-tsj.tmj" "$kit"/tiled/DEMO-{blocks,actors}.tsj \
        >"$corpus/tiled_json_fuzz/DEMO-tsj.tmj"
fi

status=0
for target in "${targets[@]}"; do
    echo "== $target: ${seconds}s" >&2
    if ! UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/fuzz/$target" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$build/crashes/$target/" \
        "$corpus/$target" 2>"$build/$target.log"; then
        echo "$target failed: see $build/$target.log and $build/crashes/$target/" >&2
        status=1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$target.log" >&2 || true
done
exit $status
