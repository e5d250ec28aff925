#!/bin/bash
# Saves in the real window keep a file's identity on the real file system: its Unix mode (what Wine shows as
# its access rules), the symbolic links to it and to its folder, and a link whose target is gone. The
# fixtures are made here, on the Unix side (Wine cannot make a symbolic link, nor read a mode); the
# FileIdentityTest cases of the window-side tests edit and save them; then the modes and links are checked
# here. Prints "N passed, N failed" last.
#   INKWARDEN_MINGW_BUILD   the MinGW build folder (default build/mingw)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
build=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
exe=$build/tests/inkwarden_gui_tests.exe
results=${INKWARDEN_RESULTS:-$root/build/test-results}
mkdir -p "$results"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

if [[ ! -f $exe ]]; then
    fail "$exe is not built"
    finish
fi
[[ -d $WINEPREFIX/dosdevices ]] || wineboot -i >/dev/null 2>&1

folder=$(mktemp -d /tmp/inkwarden-identity.XXXXXX)
trap 'rm -rf "$folder"' EXIT
for mode in 0644 0600 0640 0755; do
    printf old >"$folder/mode-$mode.txt"
    chmod "$mode" "$folder/mode-$mode.txt"
done
printf target >"$folder/target.txt"
ln -s target.txt "$folder/link.txt"
mkdir "$folder/real-folder"
printf inside >"$folder/real-folder/inside.txt"
ln -s real-folder "$folder/linked-folder"
printf watched >"$folder/watched.txt"
ln -s watched.txt "$folder/watched-link.txt"
printf gone >"$folder/gone.txt"
ln -s gone.txt "$folder/gone-link.txt"
# A link whose target's own path is longer than a Windows path may be.
deep=$folder/$(printf 'd%.0s' $(seq 1 240))
mkdir "$deep"
printf far >"$deep/far.txt"
ln -s "$deep/far.txt" "$folder/far-link.txt"
# What a new file gets here: Wine creates files as touch does, 0666 without the umask.
touch "$folder/default-reference"
default_mode=$(stat -c %a "$folder/default-reference")
rm "$folder/default-reference"

# The window-side cases must all run: a skipped one checked nothing.
rm -f "$results/files-identity.xml"
INKWARDEN_IDENTITY_FOLDER=$(winepath -w "$folder" 2>/dev/null) timeout --kill-after=10 300 \
    wine "$exe" --gtest_filter='FileIdentityTest.*' \
    --gtest_output="xml:$(winepath -w "$results/files-identity.xml" 2>/dev/null)" >"$results/files-identity.log" 2>&1
count_gtest_run "window-side cases" "$results/files-identity.xml" "$results/files-identity.log" $?

# Then the checks on the Unix side.
mode_is() { [[ $(stat -c %a "$1") == "$2" ]]; }
link_is() { [[ -L $1 && $(readlink "$1") == "$2" ]]; }

for mode in 0644 0600 0640 0755; do
    check "a saved file of mode $mode keeps it (now $(stat -c %a "$folder/mode-$mode.txt"))" \
        mode_is "$folder/mode-$mode.txt" "${mode#0}"
done
check "a new file from Save As has the platform's default mode $default_mode" \
    mode_is "$folder/new-file.txt" "$default_mode"
check "a saved symbolic link is still the link to its target" link_is "$folder/link.txt" target.txt
check "the link's target is still a plain file" test -f "$folder/target.txt" -a ! -L "$folder/target.txt"
check "a linked folder on the way is still the link" link_is "$folder/linked-folder" real-folder
check "a link whose target another program changed is still the link" link_is "$folder/watched-link.txt" watched.txt
check "a link whose target is gone is left as it was" link_is "$folder/gone-link.txt" gone.txt
check "nothing was created in the gone target's place" test ! -e "$folder/gone.txt"
check "a link to a path too long to save is left as it was" link_is "$folder/far-link.txt" "$deep/far.txt"
check "and so is its target" test "$(cat "$deep/far.txt")" = far
leftovers=$(find "$folder" -name '*.~ink*.tmp' | wc -l)
check "no temporary file is left behind ($leftovers)" test "$leftovers" -eq 0

finish
