#!/bin/bash
# Starts a virtual X display for Wine's windows unless one is already serving, and prints its name.
#   DISPLAY=$(scripts/xvfb.sh)      uses :${INKWARDEN_XVFB:-91}
set -euo pipefail
num=${INKWARDEN_XVFB:-91}
if ! xdpyinfo -display ":$num" >/dev/null 2>&1; then
    rm -f "/tmp/.X$num-lock" "/tmp/.X11-unix/X$num"
    setsid Xvfb ":$num" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 < /dev/null &
    for _ in $(seq 1 100); do
        xdpyinfo -display ":$num" >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo -display ":$num" >/dev/null 2>&1 || { echo "xvfb: display :$num did not start" >&2; exit 1; }
fi
echo ":$num"
