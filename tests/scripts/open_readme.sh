#!/bin/bash
# Help > Open README when the system has no program for text files: tests/gui/editor_process_test.cpp's
# OpenReadme test, run in a copy of the project's Wine prefix from which every program for .txt has been
# removed (the test refuses to run where one is left, so the shell can never start one). Prints
# "N passed, N failed" last.
#   INKWARDEN_MINGW_BUILD   the MinGW build folder (default build/mingw)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
build=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
exe=$build/tests/inkwarden_gui_tests.exe
results=${INKWARDEN_RESULTS:-$root/build/test-results}
prefix=$root/build/wineprefix-no-txt
mkdir -p "$results"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

if [[ ! -f $exe || ! -f $WINEPREFIX/system.reg ]]; then
    fail "open_readme: $exe is not built or the Wine prefix $WINEPREFIX is missing"
    finish
fi

timeout 120 wineserver -w || true
rm -rf "$prefix"
if ! cp -a "$WINEPREFIX" "$prefix"; then
    fail "open_readme: cannot copy the prefix"
    finish
fi
for key in 'HKLM\Software\Classes\.txt' 'HKLM\Software\Classes\txtfile' 'HKCU\Software\Classes\.txt' \
    'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.txt'; do
    WINEPREFIX=$prefix wine reg delete "$key" /f >/dev/null 2>&1
done

name=open-readme
xml=$results/$name.xml
rm -f "$xml"
WINEPREFIX=$prefix INKWARDEN_NO_TXT_PROGRAM=1 timeout --kill-after=10 300 wine "$exe" \
    --gtest_filter='EditorProcessTest.OpenReadme*' --gtest_output="xml:$(WINEPREFIX=$prefix winepath -w "$xml" 2>/dev/null)" \
    >"$results/$name.log" 2>&1
count_gtest_run "$name" "$xml" "$results/$name.log" $?
WINEPREFIX=$prefix timeout 60 wineserver -k >/dev/null 2>&1 || true
rm -rf "$prefix"
finish
