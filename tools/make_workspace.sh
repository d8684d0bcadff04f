#!/usr/bin/env bash
# Makes the working folder the editor and qarn-mission run in: our own game data, qarn.cfg and the demo
# mission (qarn-datakit, the first time only: missions made there stay), and links to the two programs
# of the build, so that ./qarn-editor and ./qarn-mission work there as the README writes them.
# run.sh makes workspace/ with it; the README's commands are tested in a folder made by it.
#   tools/make_workspace.sh BUILD_DIR [FOLDER]   (FOLDER: workspace)
set -euo pipefail
build=$1
folder=${2:-workspace}
if [ ! -d "$folder" ]; then
    "$build/tools/datakit/qarn-datakit" "$folder"
fi
ln -sfn "$(cd "$build" && pwd)/qarn-editor" "$folder/qarn-editor"
ln -sfn "$(cd "$build" && pwd)/tools/mission_tool/qarn-mission" "$folder/qarn-mission"
