#!/bin/bash
# The program at four display scales: the window-side tests of tests/gui/display_scale_test.cpp (and the
# start of inkwarden.exe as a process) under 96, 120, 144 and 192 dots per inch, each in a fresh Wine prefix
# whose user LogPixels is that DPI, in English and in Japanese. Prints "N passed, N failed" last.
#   INKWARDEN_MINGW_BUILD   the MinGW build folder (default build/mingw)
#   DISPLAY_SCALE_DPIS      the DPIs to run (default "96 120 144 192")
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
build=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
exe=$build/tests/inkwarden_gui_tests.exe
results=${INKWARDEN_RESULTS:-$root/build/test-results}
prefixes=$root/build/display-scale
dpis=${DISPLAY_SCALE_DPIS:-96 120 144 192}
filter='DisplayScale*:EditorProcessTest.CaptionAndLayoutFollowInterfaceLanguage'
mkdir -p "$results"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

if [[ ! -f $exe || ! -f $WINEPREFIX/system.reg ]]; then
    echo "display_scale: $exe is not built or the Wine prefix $WINEPREFIX is missing"
    echo "0 passed, 1 failed"
    exit 1
fi
if ! locale -a 2>/dev/null | grep -qix ja_JP.utf8; then
    echo "display_scale: the locale ja_JP.UTF-8 is not installed (scripts/setup.sh generates it)"
    echo "0 passed, 1 failed"
    exit 1
fi

# run_dpi DPI: a fresh prefix with LogPixels = DPI, then the tests in English and Japanese, one after the
# other (they share the prefix's wineserver).
run_dpi() {
    local dpi=$1
    local prefix=$prefixes/$dpi
    copy_prefix_at_dpi "$prefix" "$dpi"
    WINEPREFIX=$prefix unmap_japanese_fonts
    local locale language name
    for locale in C.UTF-8 ja_JP.UTF-8; do
        language=1033
        [[ $locale == ja_JP.UTF-8 ]] && language=1041
        name=display-scale-$dpi-${locale%%.*}
        rm -f "$results/$name.xml"
        LANG=$locale LC_ALL=$locale INKWARDEN_REQUIRE_LANGUAGE=$language INKWARDEN_EXPECT_DPI=$dpi \
            WINEPREFIX=$prefix timeout --kill-after=10 600 wine "$exe" --gtest_filter="$filter" \
            --gtest_output="xml:$(WINEPREFIX=$prefix winepath -w "$results/$name.xml" 2>/dev/null)" \
            >"$results/$name.log" 2>&1
        echo $? >"$results/$name.rc"
    done
    WINEPREFIX=$prefix wineserver -k 2>/dev/null
    wait
    rm -rf "$prefix"
}

# The DPIs in parallel, each with its own prefix and wineserver, on the same display.
rm -rf "$prefixes"
mkdir -p "$prefixes"
for dpi in $dpis; do
    run_dpi "$dpi" &
done
wait
rmdir "$prefixes" 2>/dev/null

passed=0
failed=0
for dpi in $dpis; do
    for locale in C ja_JP; do
        name=display-scale-$dpi-$locale
        # Every test must run at this DPI and in this language: a skipped one counts as failed.
        count_gtest_run "$name" "$results/$name.xml" "$results/$name.log" "$(cat "$results/$name.rc" 2>/dev/null || echo 1)"
    done
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
