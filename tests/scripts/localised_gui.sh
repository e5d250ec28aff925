#!/bin/bash
# Runs the window-side tests that depend on the interface language under Japanese, Hebrew and Arabic
# (LANG), and ends with "N passed, N failed". Each run must really have its language: the tests fail when
# INKWARDEN_REQUIRE_LANGUAGE differs from the language Wine gives them.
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
    fail "localised_gui: $exe is not built"
    finish
fi

# run LOCALE LANGID FILTER
run() {
    local locale=$1 language=$2 filter=$3
    local name=localised-${locale%%.*}
    local xml=$results/$name.xml
    rm -f "$xml"
    if ! locale -a 2>/dev/null | grep -qix "${locale/UTF-8/utf8}"; then
        fail "$name: the locale $locale is not installed (scripts/setup.sh generates it)"
        return
    fi
    LANG=$locale LC_ALL=$locale INKWARDEN_REQUIRE_LANGUAGE=$language timeout --kill-after=10 600 \
        wine "$exe" --gtest_filter="$filter" --gtest_output="xml:$(winepath -w "$xml" 2>/dev/null)" \
        >"$results/$name.log" 2>&1
    # A skipped test in a run that requires its language did not check anything.
    count_gtest_run "$name" "$xml" "$results/$name.log" $?
}

run ja_JP.UTF-8 1041 'JapaneseResources.*:JapaneseOutsideChangesTest.*:JapaneseSearchBoxes.*:EditorProcessTest.CaptionAndLayoutFollowInterfaceLanguage:FileCommandsTest.AnsiLossIsJudgedByTheActiveCodePage'
run he_IL.UTF-8 1037 'EditorProcessTest.CaptionAndLayoutFollowInterfaceLanguage'
run ar_SA.UTF-8 1025 'EditorProcessTest.CaptionAndLayoutFollowInterfaceLanguage'
finish
