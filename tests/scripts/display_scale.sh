#!/bin/bash
# The program at four display scales: the window-side tests of tests/gui/display_scale_test.cpp (and the
# start of inkwarden.exe as a process) under 96, 120, 144 and 192 dots per inch, each in a fresh Wine prefix
# whose user LogPixels is that DPI, in English and in Japanese: in a copy of the tests' prefix, of the same with
# the Japanese font mapping, and of a prefix made under the Japanese locale. Prints "N passed, N failed" last.
#   INKWARDEN_MINGW_BUILD   the MinGW build folder (default build/mingw)
#   DISPLAY_SCALE_DPIS      the DPIs to run (default "96 120 144 192")
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
build=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
exe=$build/tests/inkwarden_gui_tests.exe
results=${INKWARDEN_RESULTS:-$root/build/test-results}
prefixes=$root/build/display-scale
dpis=${DISPLAY_SCALE_DPIS:-96 120 144 192}
filter='DisplayScale*:EditorProcessTest.CaptionAndLayoutFollowInterfaceLanguage'
mkdir -p "$results"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

if [[ ! -f $exe || ! -f $WINEPREFIX/system.reg ]]; then
    fail "display_scale: $exe is not built or the Wine prefix $WINEPREFIX is missing"
    finish
fi
if ! locale -a 2>/dev/null | grep -qix ja_JP.utf8; then
    fail "display_scale: the locale ja_JP.UTF-8 is not installed (scripts/setup.sh generates it)"
    finish
fi

# A prefix made the way a Japanese Windows is set up: made under the Japanese locale, Wine gives it the
# Japanese code page and interface fonts (MS Shell Dlg as MS UI Gothic, the Japanese character set in the
# menu, caption and status fonts), so that text is measured in the fonts it picks then, not only in the
# tests' own prefix. Made once, about 10 to 40 s.
japanese_prefix=$root/build/wineprefix-ja
if [[ ! -f $japanese_prefix/system.reg ]]; then
    mkdir -p "$japanese_prefix"
    LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEPREFIX=$japanese_prefix wineboot -i >/dev/null 2>&1
    WINEPREFIX=$japanese_prefix wineserver -w
    # Unmanaged windows, as in the tests' prefix (scripts/setup.sh): a closing dialog does not wait 2 s.
    LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEPREFIX=$japanese_prefix \
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    WINEPREFIX=$japanese_prefix wineserver -w
fi

# The prefixes the tests run in: the tests' own with the fonts the platform picks by itself, the same with the
# Japanese font mapping that `make run` and the screenshots use (Japanese only: it maps Japanese faces), and
# the one made under the Japanese locale.
systems="tests mapped japanese"
# locales_of SYSTEM: the interface languages a prefix is tried with.
locales_of() {
    if [[ $1 == mapped ]]; then echo ja_JP.UTF-8; else echo C.UTF-8 ja_JP.UTF-8; fi
}

# run_dpi DPI: for each prefix, a copy with LogPixels = DPI, then the tests in its languages, one after the
# other (they share the copy's wineserver).
run_dpi() {
    local dpi=$1
    local system prefix locale language name
    for system in $systems; do
        prefix=$prefixes/$dpi-$system
        case $system in
        tests)
            copy_prefix_at_dpi "$prefix" "$dpi"
            WINEPREFIX=$prefix unmap_japanese_fonts
            ;;
        mapped)
            copy_prefix_at_dpi "$prefix" "$dpi"
            WINEPREFIX=$prefix map_japanese_fonts
            ;;
        japanese) WINEPREFIX=$japanese_prefix copy_prefix_at_dpi "$prefix" "$dpi" ;;
        esac
        for locale in $(locales_of "$system"); do
            language=1033
            [[ $locale == ja_JP.UTF-8 ]] && language=1041
            name=$(run_name "$dpi" "${locale%%.*}" "$system")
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
    done
}

# run_name DPI LOCALE SYSTEM: the name of one run's log and report.
run_name() {
    case $3 in
    tests) echo "display-scale-$1-$2" ;;
    mapped) echo "display-scale-$1-$2-font-mapping" ;;
    japanese) echo "display-scale-$1-$2-japanese-system" ;;
    esac
}

# The DPIs in parallel, each with its own prefix and wineserver, on the same display.
rm -rf "$prefixes"
mkdir -p "$prefixes"
for dpi in $dpis; do
    run_dpi "$dpi" &
done
wait
rmdir "$prefixes" 2>/dev/null

for dpi in $dpis; do
    for system in $systems; do
        for locale in $(locales_of "$system"); do
            name=$(run_name "$dpi" "${locale%%.*}" "$system")
            # Every test must run at this DPI and in this language: a skipped one counts as failed.
            count_gtest_run "$name" "$results/$name.xml" "$results/$name.log" "$(cat "$results/$name.rc" 2>/dev/null || echo 1)"
        done
    done
done
finish
