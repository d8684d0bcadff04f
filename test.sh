#!/usr/bin/env bash
# Installs what the tests need, builds, and runs every test through CTest.
#   ./test.sh                    the normal build, in build/test
#   ./test.sh --sanitize         AddressSanitizer and UndefinedBehaviorSanitizer, in build/sanitize
#   ./test.sh [--sanitize] ARGS  ARGS go to ctest, e.g. ./test.sh -R end_to_end
# Then, in the normal build without ARGS, every fuzz target runs for a few seconds under both
# sanitizers (fuzz/run_fuzzers.sh, in build/fuzz).
set -euo pipefail
cd "$(dirname "$0")"

sanitize=OFF
build=build/test
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=ON
    build=build/sanitize
    shift
fi

# Every package a test runs or builds with, each named here even where another one pulls it in, as
# our installs leave out recommended packages:
#   build:            g++ make cmake pkg-config, GoogleTest and Google Benchmark, libpng, SDL2 and
#                     Xlib (the host watches the X connection and reads the window's real size),
#                     CLI11, nlohmann-json, pugixml, expat and zlib (qarn-mission)
#   Tiled tests:      tiled, whose tiled --export-map and tmxrasterizer check qarn-mission's Tiled maps
#   end-to-end test:  python3 (standard library only), Xvfb (xvfb; xauth for its authority files),
#                     xdotool, xwd (x11-apps), xwininfo and xprop (x11-utils), the X core fonts SDL's message box is drawn with
#                     (xfonts-base, only a recommendation of the X server), and twm, a window
#                     manager that refuses full screen, setxkbmap (x11-xkb-utils) with the layouts
#                     of xkb-data for a German keyboard
#   fuzz targets:     clang and its sanitizer and libFuzzer runtimes
#   install tests:    pandoc (the man pages), dpkg-dev (dpkg-shlibdeps finds the package's
#                     dependencies), desktop-file-utils (desktop-file-validate)
#   Windows build:    g++-mingw-w64-x86-64, and wine and wine64 to run its tests (installed below)
tools/ensure_packages.sh g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
    libpng-dev libsdl2-dev libx11-dev libcli11-dev nlohmann-json3-dev libpugixml-dev libexpat1-dev zlib1g-dev tiled \
    python3 xvfb xauth xdotool x11-apps x11-utils xfonts-base twm x11-xkb-utils xkb-data clang libclang-rt-14-dev \
    pandoc dpkg-dev desktop-file-utils

# A CI build (CI=true) treats every warning as an error.
werror=OFF
[ "${CI:-}" = true ] && werror=ON
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQARN_SANITIZE="$sanitize" -DQARN_BENCH=ON \
    -DQARN_WERROR="$werror" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
# The Windows build (mingw-w64), its tests under Wine, and qarn-editor.exe end to end against this
# build's editor: in build/windows, with the normal build only.
if [ "$sanitize" = OFF ]; then
    tools/ensure_packages.sh g++-mingw-w64-x86-64 wine wine64
    cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQARN_WERROR="$werror" -DQARN_LINUX_BUILD="$PWD/$build" >/dev/null
    cmake --build build/windows -j"$(nproc)"
    ctest --test-dir build/windows --output-on-failure -j"$(nproc)" "$@"
fi
if [ "$sanitize" = OFF ] && [ $# -eq 0 ]; then
    fuzz/run_fuzzers.sh 5
fi
