#!/usr/bin/env bash
# Installs what the editor needs, builds it, makes a working folder with our own game data and demo
# mission (workspace/, once) and starts the editor there in a window, on the demo mission.
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

tools/ensure_packages.sh g++ make cmake pkg-config libsdl2-dev libx11-dev libpng-dev libcli11-dev nlohmann-json3-dev libpugixml-dev zlib1g-dev

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQARN_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"

if [ ! -d workspace ]; then
    build/release/tools/datakit/qarn-datakit workspace
fi
cd workspace
exec "$top/build/release/qarn-editor" DEMO
