#!/usr/bin/env bash
# Makes the Wine prefix WINEPREFIX names, for the Windows build's tests and measurements:
#   WINEPREFIX=/path/to/prefix tools/make_wine_prefix.sh
# Wine's set-up without its .NET and browser installers (no network here), then its game-controller
# bus over SDL turned off: with libSDL2 installed, as the Linux build needs it, Wine's device service
# asks SDL for controllers every millisecond, 2 % to 7 % of a core whatever program runs, which the
# editor's idle measurement would count. No program of ours reads a game controller.
set -euo pipefail
[ -n "${WINEPREFIX:-}" ] || {
    echo "make_wine_prefix.sh: set WINEPREFIX to the prefix to make" >&2
    exit 2
}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1 || {
    echo "make_wine_prefix.sh: wineboot could not make the prefix $WINEPREFIX" >&2
    exit 1
}
wine reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f \
    >/dev/null 2>&1 || {
    echo "make_wine_prefix.sh: could not turn off Wine's SDL controller bus in $WINEPREFIX" >&2
    exit 1
}
wineserver -w
