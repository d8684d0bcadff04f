#!/usr/bin/env bash
# Builds the editor for Windows (mingw-w64, build/windows-release) and writes
# dist/qarn-editor-windows.zip: the programs, a working folder made by qarn-datakit.exe (run under
# Wine) with the demo mission, and a short text on how to start.
set -euo pipefail
cd "$(dirname "$0")"
top=$(pwd)

tools/ensure_packages.sh cmake make g++-mingw-w64-x86-64 wine wine64 zip

build=build/windows-release
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
    -DQARN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target qarn-editor qarn-datakit

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder="$stage/QARN Editor"
mkdir -p "$folder"
cp "$build/qarn-editor.exe" "$build/tools/datakit/qarn-datakit.exe" "$folder/"
# The datakit runs in a Wine prefix of its own, made for this and thrown away.
(cd "$folder" && WINEPREFIX="$stage/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine qarn-datakit.exe . >/dev/null)
WINEPREFIX="$stage/prefix" wineserver -k 2>/dev/null || true
rm -rf "$stage/prefix"
[ -f "$folder/missions/DEMO.mis" ] || { echo "package-windows.sh: qarn-datakit.exe wrote no demo" >&2; exit 1; }
printf '@echo off\r\ncd /d "%%~dp0"\r\nstart "" qarn-editor.exe DEMO\r\n' >"$folder/Start demo.bat"
sed 's/$/\r/' >"$folder/README.txt" <<'TEXT'
QARN Editor for Windows

This folder is the editor's working folder: qarn-editor.exe reads qarn.cfg and data\ from the folder
it is started in, and loads and saves missions in missions\.

Start:  double-click "Start demo.bat" (the editor on the demo mission), or in a console window
        in this folder:  qarn-editor.exe DEMO
Keys:   F1 to F9 the editing modes, F10 the help page of the mode, F11 load, F12 save,
        Alt+Enter full screen and back, Esc quits (unsaved changes go to recovery\).

qarn-datakit.exe FOLDER writes a fresh working folder with the game data and the demo mission.
Messages the editor has for you go to the console it was started from, or else to qarn-editor.log.
TEXT
mkdir -p dist
rm -f dist/qarn-editor-windows.zip
(cd "$stage" && zip -qr -X "$top/dist/qarn-editor-windows.zip" "QARN Editor")
echo "dist/qarn-editor-windows.zip"
