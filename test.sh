#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test through CTest.
#   ./test.sh              the normal build, in build/test
#   ./test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize
# Then, when clang is there, every fuzz target runs for a few seconds (fuzz/run_fuzzers.sh, in build/fuzz).
set -euo pipefail
cd "$(dirname "$0")"

sanitize=OFF
build=build/test
case "${1:-}" in
    --sanitize) sanitize=ON; build=build/sanitize ;;
    "") ;;
    *) echo "usage: ./test.sh [--sanitize]" >&2; exit 2 ;;
esac

tools/ensure_packages.sh g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
    libpng-dev libsdl2-dev xvfb xdotool x11-apps xauth python3 clang libclang-rt-14-dev

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQARN_SANITIZE="$sanitize" -DQARN_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
if command -v clang++ >/dev/null; then
    fuzz/run_fuzzers.sh 5
fi
