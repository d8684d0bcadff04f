#!/usr/bin/env bash
# Installs what the editor needs, builds it, makes a working folder with our own game data and demo
# mission (workspace/, once) and links to the programs there, and starts the editor there in a window,
# on the demo mission.
set -euo pipefail
cd "$(dirname "$0")"

tools/ensure_packages.sh g++ make cmake pkg-config libsdl2-dev libx11-dev libpng-dev libcli11-dev nlohmann-json3-dev libpugixml-dev libexpat1-dev zlib1g-dev

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQARN_TESTS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"

tools/make_workspace.sh build/release workspace
echo "workspace/ holds the missions and links to the programs: cd workspace, then ./qarn-editor NAME or" \
    "./qarn-mission (the programs are in build/release)" >&2
cd workspace
exec ./qarn-editor DEMO
