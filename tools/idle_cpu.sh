#!/usr/bin/env bash
# Measures the processor time the editor takes while it idles in a real window: Xvfb on a display
# of its own, a fresh datakit folder (window, picture doubled), the editor left alone for SECONDS
# (default 10) and then ended, its user and system time from /usr/bin/time.
#   tools/idle_cpu.sh [BUILD] [SECONDS]      BUILD defaults to build/release (./run.sh builds it)
# Needs xvfb and time (Debian packages of the same names).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
seconds=${2:-10}
scratch=$(mktemp -d /tmp/qarn-idle-XXXXXX)
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$scratch"' EXIT
read -r -t 10 number <"$scratch/display"
"$build/tools/datakit/qarn-datakit" "$scratch/workspace"
cd "$scratch/workspace"
# SIGINT ends the editor at once (it saves nothing); time reports the whole run, start-up included.
DISPLAY=":$number" timeout -s INT "$seconds" /usr/bin/time -f "%U %S" -o "$scratch/time" \
    "$build/qarn-editor" || true
read -r user system < <(tail -n 1 "$scratch/time")
awk -v u="$user" -v s="$system" -v t="$seconds" \
    'BEGIN { printf "user %.2f s, system %.2f s over %d s: %.1f %% of one core\n", u, s, t, 100 * (u + s) / t }'
