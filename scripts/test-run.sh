#!/bin/bash
# Runs one command as scripts/run-tests.sh runs its suites: with the project's Wine settings (env.sh) and on
# the checkout's virtual display (scripts/xvfb.sh, INKWARDEN_XVFB), whatever display the caller has. The
# MinGW build's CTest runs every test through it, its Windows programs as "test-run.sh wine PROGRAM".
#   scripts/test-run.sh COMMAND [ARGUMENTS...]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
# The first Wine program of a wineserver fixes the display for every later one: all of them get this one.
DISPLAY=$("$root/scripts/xvfb.sh") || exit 1
export DISPLAY
unmap_japanese_fonts
exec "$@"
