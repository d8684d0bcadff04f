#!/usr/bin/env bash
# Measures the processor time the editor and the display server take while the editor idles in a
# real window: Xvfb on a display of its own, a fresh datakit folder (window, picture doubled), the
# editor started and, once its window is shown and has settled, left alone for SECONDS (default 10).
# Both processes are measured over that same idle period, start-up left out.
#   tools/idle_cpu.sh [--wine] [--mission NAME] [BUILD] [SECONDS]
#   tools/idle_cpu.sh [--wine] --program EXE ARG [SECONDS]
# BUILD (relative or absolute) defaults to build/release. With --mission the editor starts on that
# mission of the datakit folder (`--mission DEMO`: the demo mission, drawn as run.sh shows it);
# without it, on the empty mission.
# With --wine, BUILD is a Windows build (default build/windows): qarn-editor.exe runs under Wine in a
# prefix of its own (made first, about half a minute), and every process of that prefix (the editor,
# wineserver, explorer and Wine's services) is measured as the editor is. WINEPREFIX, when it names a
# prefix made already, is used instead of a new one (whatever else runs in it counts too).
# Needs xvfb and xdotool (Debian packages of the same names; installed when missing), and wine for
# --wine.
# With --program, EXE ARG is measured in the editor's place (no datakit folder): a program of our own
# whose window is titled "QARN ...", as platform/reference/wine_idle_floor.cpp, to set its cost beside the editor's.
# A run that cannot measure (no program, no window, the editor ended early) fails with a message.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
settle=2 # seconds after the window is shown before the measurement starts

fail() {
    echo "idle_cpu.sh: $*" >&2
    exit 1
}

usage="usage: tools/idle_cpu.sh [--wine] [--mission NAME] [BUILD] [SECONDS]
       tools/idle_cpu.sh [--wine] --program EXE ARG [SECONDS]"
wine=""
if [ "${1:-}" = "--wine" ]; then
    wine=1
    shift
fi
program=()
if [ "${1:-}" = "--program" ]; then
    [ $# -ge 3 ] && [ $# -le 4 ] || fail "$usage"
    [ -f "$2" ] || fail "no program at $2"
    program=("$(cd "$(dirname "$2")" && pwd)/$(basename "$2")" "$3")
    shift 3
    set -- "$(dirname "${program[0]}")" "$@"
fi
mission=""
if [ "${1:-}" = "--mission" ]; then
    [ $# -ge 2 ] || fail "$usage"
    mission=$2
    shift 2
fi
[ $# -le 2 ] || fail "$usage"
# A mission name as the editor takes it: up to 12 characters, no path.
[ -z "$mission" ] || [[ $mission =~ ^[A-Za-z0-9_-]{1,12}$ ]] || fail "no mission name: '$mission'"
build_arg=${1:-$top/build/${wine:+windows}${wine:-release}}
seconds=${2:-10}
[[ $seconds =~ ^[1-9][0-9]*$ ]] || fail "SECONDS must be a whole number above 0, not '$seconds'"
# The editor runs in a folder of its own, so BUILD is made absolute while the caller's folder holds.
[ -d "$build_arg" ] || fail "no build folder $build_arg"
build=$(cd "$build_arg" && pwd)
suffix=${wine:+.exe}
editor=$build/qarn-editor$suffix
datakit=$build/tools/datakit/qarn-datakit$suffix
[ ${#program[@]} -eq 0 ] || editor=${program[0]}
[ -x "$editor" ] || fail "no editor at $editor (build it: cmake --build $build_arg --target qarn-editor)"
[ ${#program[@]} -gt 0 ] || [ -x "$datakit" ] || fail "no datakit at $datakit (build it: cmake --build $build_arg --target qarn-datakit)"

"$top/tools/ensure_packages.sh" xvfb xdotool ${wine:+wine wine64}

# Processor time a process has used so far, in nanoseconds: the sum over its threads' scheduler
# statistics, or user and system time in clock ticks where those are not kept.
cpu_ns() {
    local pid=$1 total=0 used
    if compgen -G "/proc/$pid/task/*/schedstat" >/dev/null; then
        for task in /proc/"$pid"/task/*/schedstat; do
            read -r used _ <"$task" 2>/dev/null || continue
            total=$((total + used))
        done
    else
        local fields
        read -r -a fields < <(sed 's/^.*) //' "/proc/$pid/stat")
        total=$(((fields[11] + fields[12]) * 1000000000 / $(getconf CLK_TCK)))
    fi
    echo "$total"
}

running() {
    kill -0 "$1" 2>/dev/null
}

# The processes of the Wine prefix: Wine's own programs (wineserver, and the loader that runs every
# Windows program), each started with the prefix's WINEPREFIX in its environment. This script and what
# it starts carry that variable too, but they are no Wine programs.
prefix_pids() {
    local process
    for process in /proc/[0-9]*; do
        [[ $(readlink "$process/exe" 2>/dev/null) == */wine* ]] || continue
        { tr '\0' '\n' <"$process/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            echo "${process#/proc/}"
    done
    return 0
}

# Processor time of every process of the prefix, as "PID NANOSECONDS KIND" lines: KIND "server" for
# wineserver, which does the waiting and the messages of every Windows program, "program" for the rest.
prefix_cpu() {
    local pid kind
    for pid in $(prefix_pids); do
        kind=program
        [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == */wineserver* ]] && kind=server
        echo "$pid $(cpu_ns "$pid" 2>/dev/null || echo 0) $kind"
    done
}

scratch=$(mktemp -d /tmp/qarn-idle-XXXXXX)
xvfb=""
editor_pid=""
cleanup() {
    if [ -n "$wine" ]; then
        wineserver -k 2>/dev/null || true
        wineserver -w 2>/dev/null || true
    fi
    for pid in $editor_pid $xvfb; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 number <"$scratch/display" || fail "Xvfb did not start"
export DISPLAY=":$number"

launch=()
if [ -n "$wine" ]; then
    # Wine's device services start with the prefix's first program and work for some seconds.
    settle=12
    # A prefix made before (WINEPREFIX naming one, as CTest's) is used as it is; otherwise a new one.
    if [ -z "${WINEPREFIX:-}" ] || [ ! -f "$WINEPREFIX/system.reg" ]; then
        export WINEPREFIX=$scratch/prefix
    fi
    export WINEPREFIX=$(cd "$(dirname "$WINEPREFIX")" && pwd)/$(basename "$WINEPREFIX")
    export WINEDEBUG=-all
    launch=(wine)
    [ -f "$WINEPREFIX/system.reg" ] || "$top/tools/make_wine_prefix.sh" || fail "no Wine prefix to measure in"
fi
if [ ${#program[@]} -gt 0 ]; then
    mkdir "$scratch/workspace"
else
    "${launch[@]}" "$datakit" "$scratch/workspace" >/dev/null 2>&1 ||
        fail "the datakit could not write $scratch/workspace"
fi
if [ ${#program[@]} -gt 0 ]; then
    (cd "$scratch/workspace" && exec "${launch[@]}" "${program[@]}") >"$scratch/editor.out" 2>&1 &
elif [ -n "$mission" ]; then
    # The editor starts on an empty mission when the files are missing; that would measure the wrong thing.
    [ -f "$scratch/workspace/missions/$mission.mis" ] || fail "the datakit folder has no mission $mission"
    (cd "$scratch/workspace" && exec "${launch[@]}" "$editor" "$mission") >"$scratch/editor.out" 2>&1 &
else
    (cd "$scratch/workspace" && exec "${launch[@]}" "$editor") >"$scratch/editor.out" 2>&1 &
fi
editor_pid=$!

title=Editor
[ ${#program[@]} -eq 0 ] || title=.
timeout 15 xdotool search --sync --onlyvisible --name "^QARN $title" >/dev/null 2>&1 ||
    fail "the window did not appear: $(cat "$scratch/editor.out")"
sleep "$settle"
running "$editor_pid" || fail "the editor ended during start-up: $(cat "$scratch/editor.out")"

if [ -n "$wine" ]; then
    prefix_cpu >"$scratch/before"
    [ -s "$scratch/before" ] || fail "no process of the prefix $WINEPREFIX found in /proc"
    editor_before=0
else
    editor_before=$(cpu_ns "$editor_pid")
fi
xvfb_before=$(cpu_ns "$xvfb")
sleep "$seconds"
if [ -n "$wine" ]; then
    prefix_cpu >"$scratch/after"
    # A process started during the period counts from nothing; one that ended is left out. The editor
    # (the process the launch became) apart from Wine's others.
    read -r editor_after wine_server wine_others others < <(awk -v editor="$editor_pid" 'NR == FNR { before[$1] = $2; next }
        { used = $2 - before[$1]; if ($1 == editor) own += used; else if ($3 == "server") server += used; else { others += used; count++ } }
        END { print own + 0, server + 0, others + 0, count + 0 }' "$scratch/before" "$scratch/after")
else
    editor_after=$(cpu_ns "$editor_pid")
fi
xvfb_after=$(cpu_ns "$xvfb")
running "$editor_pid" || fail "the editor ended while it was measured: $(cat "$scratch/editor.out")"

# A quit signal ends the editor; idle, it has no changes to keep, so it writes nothing. SIGTERM, as this
# script started in the background hands its programs SIGINT ignored, and the editor then leaves it so.
# Under Wine the prefix's programs all end.
if [ -n "$wine" ]; then
    wineserver -k 2>/dev/null || true
else
    kill -TERM "$editor_pid"
fi
wait "$editor_pid" 2>/dev/null || true
editor_pid=""

measured=editor
[ ${#program[@]} -eq 0 ] || measured="${program[*]##*/}"
awk -v m="${mission:+ on $mission}" -v name="$measured" -v e=$((editor_after - editor_before)) -v o="${others:-}" -v w="${wine_others:-0}" \
    -v s="${wine_server:-0}" -v x=$((xvfb_after - xvfb_before)) -v t="$seconds" 'BEGIN {
    share = 1e7 * t # nanoseconds in one percent of one core over the period
    wine = o == "" ? "" : sprintf(", wineserver %.2f %%, Wine'"'"'s %d other processes %.2f %%", s / share, o, w / share)
    printf "over %d s idle%s: %s %.2f %%%s, display server (Xvfb) %.2f %%, together %.2f %% of one core\n",
        t, m, name, e / share, wine, x / share, (e + s + w + x) / share
}'
