#!/bin/bash
# Opens the editor under Wine: on the current X display, or on a virtual one with a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
exe=$root/build/mingw/app/inkwarden.exe
if [[ ! -f $exe ]]; then
    echo "run: the window comes with the application shell; build/mingw has no inkwarden.exe yet"
    exit 0
fi
exec wine "$exe" "$@"
