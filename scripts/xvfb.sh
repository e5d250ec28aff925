#!/bin/bash
# Starts a virtual X display for Wine's windows unless one is already serving, and prints its name.
#   DISPLAY=$(scripts/xvfb.sh)        the checkout's own display for the tests and benchmarks
#   DISPLAY=$(scripts/xvfb.sh run)    a second display of its own for make run and the screenshots
# INKWARDEN_XVFB=N names the display instead (both uses then share :N).
#
# Two checkouts testing at once must never share a display: one's windows would take the other's focus and
# foreground. So each checkout's display is derived from its folder and claimed with a note,
# /tmp/.inkwarden-xvfb-N, that names the checkout; a number that another checkout or another program serves
# is passed over for the next one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
key="$root (${1:-test})"

served() {
    xdpyinfo -display ":$1" >/dev/null 2>&1
}

# The checkout's number: the one its note names, else the first from its derived number that nothing
# serves (a note whose display has gone counts for nothing; an X lock file without a note may be another
# program's server starting up).
own_display() {
    local first=$((200 + $(printf '%s' "$key" | cksum | cut -d' ' -f1) % 700))
    local n note
    for ((n = first; n < first + 100; n++)); do
        note=/tmp/.inkwarden-xvfb-$n
        if [[ -f $note && $(cat "$note") == "$key" ]]; then
            echo "$n"
            return
        fi
    done
    for ((n = first; n < first + 100; n++)); do
        note=/tmp/.inkwarden-xvfb-$n
        if ! served "$n" && [[ ! -e /tmp/.X$n-lock || -f $note ]]; then
            printf '%s' "$key" >"$note"
            echo "$n"
            return
        fi
    done
    echo "xvfb: no free display number from :$first" >&2
    return 1
}

# Held until the display serves, so that two checkouts starting at once cannot claim the same number.
exec 8>/tmp/.inkwarden-xvfb.lock
flock 8
num=${INKWARDEN_XVFB:-$(own_display)}
if ! served "$num"; then
    rm -f "/tmp/.X$num-lock" "/tmp/.X11-unix/X$num"
    setsid Xvfb ":$num" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 </dev/null 8>&- &
    for _ in $(seq 1 100); do
        served "$num" && break
        sleep 0.1
    done
    served "$num" || {
        echo "xvfb: display :$num did not start" >&2
        exit 1
    }
fi
echo ":$num"
