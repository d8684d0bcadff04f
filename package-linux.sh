#!/usr/bin/env bash
# Builds the editor in Release without tests (build/package) and writes the Debian package
# dist/qarn-editor_VERSION_ARCH.deb, whose dependencies dpkg-shlibdeps finds in the programs.
#   ./package-linux.sh
#   apt install ./dist/qarn-editor_*.deb
set -euo pipefail
cd "$(dirname "$0")"

# The build's packages, pandoc for the man pages, dpkg-dev for dpkg-shlibdeps.
tools/ensure_packages.sh g++ make cmake pkg-config libsdl2-dev libx11-dev libpng-dev libcli11-dev \
    nlohmann-json3-dev libpugixml-dev libexpat1-dev zlib1g-dev pandoc dpkg-dev

cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DQARN_TESTS=OFF -DQARN_BENCH=OFF >/dev/null
cmake --build build/package -j"$(nproc)"
rm -rf build/package/cpack
cpack --config build/package/CPackConfig.cmake -B build/package/cpack
mkdir -p dist
cp build/package/cpack/qarn-editor_*.deb dist/
ls dist/qarn-editor_*.deb
