#!/bin/bash
# Opens the editor under Wine: on the current X display when there is one; otherwise on a virtual display,
# where a screenshot is saved after start-up. Runs until the window is closed or Ctrl+C.
#   scripts/run.sh [FILE]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# A prefix of its own, made from the tests' prefix on first use: the editor's settings and the Japanese font
# mapping below stay out of the prefix the tests measure in.
tests_prefix=$root/build/wineprefix
export WINEPREFIX=${WINEPREFIX:-$root/build/wineprefix-run}
source "$root/scripts/env.sh"
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    [[ -f $tests_prefix/system.reg ]] || { echo "run: no Wine prefix in $tests_prefix (scripts/setup.sh makes it)" >&2; exit 1; }
    mkdir -p "$WINEPREFIX" && cp -a "$tests_prefix/." "$WINEPREFIX/"
fi
exe=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/app/inkwarden.exe
if [[ ! -f $exe ]]; then
    echo "run: $exe is not built (make mingw)" >&2
    exit 1
fi

map_japanese_fonts

args=()
if [[ $# -gt 0 && -n $1 ]]; then
    # The program takes a Windows path; a relative one is resolved against the caller's folder.
    args=("$(winepath -w "$(realpath -m "$1")" 2>/dev/null)")
fi

if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
    exec wine "$exe" "${args[@]}"
fi

DISPLAY=$("$root/scripts/xvfb.sh" run)
export DISPLAY
shot=$root/build/run-screenshot.png
wine "$exe" "${args[@]}" &
editor=$!
trap 'kill "$editor" 2>/dev/null; wait "$editor" 2>/dev/null; exit 130' INT TERM
# Wait (bounded) for the main window before taking the picture.
for _ in $(seq 1 300); do
    xdotool search --onlyvisible --class inkwarden.exe >/dev/null 2>&1 && break
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
done
sleep 1
if import -display "$DISPLAY" -window root "$shot" 2>/dev/null; then
    echo "run: no display was set; the editor runs on the virtual display $DISPLAY"
    echo "run: screenshot after start-up: $shot"
else
    echo "run: the screenshot failed" >&2
fi
echo "run: close the window or press Ctrl+C to end"
wait "$editor"
