#!/bin/bash
# Replace All against an independent reference, perl's s///g, on real texts that Debian packages install:
# tests/search/perl_reference.pl writes the texts, the hand-written and generated cases and perl's result of
# each; the core's PerlReference tests hold Replace All against them natively and under Wine, and a sample
# goes through the real Replace dialog. Prints the number of cases and texts, then "N passed, N failed" last.
#   INKWARDEN_NATIVE_BUILD, INKWARDEN_MINGW_BUILD   the build folders (default build/native, build/mingw)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
native=${INKWARDEN_NATIVE_BUILD:-$root/build/native}
mingw=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
results=${INKWARDEN_RESULTS:-$root/build/test-results}
mkdir -p "$results"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

work=$(mktemp -d /tmp/inkwarden-perl.XXXXXX)
trap 'rm -rf "$work"' EXIT
if ! summary=$(perl "$root/tests/search/perl_reference.pl" "$work"); then
    fail "replace_all_perl: the reference could not be written"
    finish
fi
echo "perl reference: $summary"

# run NAME CASES-VARIABLE CASES-FILE COMMAND...: one GoogleTest run over the cases.
run() {
    local name=$1 variable=$2 cases=$3
    shift 3
    local xml=$results/$name.xml log=$results/$name.log
    rm -f "$xml"
    local report=$xml
    if [[ $1 == wine ]]; then
        cases=$(winepath -w "$cases" 2>/dev/null)
        report=$(winepath -w "$xml" 2>/dev/null)
    fi
    env "$variable=$cases" timeout --kill-after=10 600 "$@" --gtest_output="xml:$report" >"$log" 2>&1
    # A skipped test did not check anything: count_gtest_run counts it as failed.
    count_gtest_run "$name" "$xml" "$log" $?
    grep '^perl reference' "$log"
}

run perl-native-core INKWARDEN_PERL_CASES "$work/cases.txt" \
    "$native/tests/inkwarden_core_tests" --gtest_filter='PerlReference.*'
run perl-wine-core INKWARDEN_PERL_CASES "$work/cases.txt" \
    wine "$mingw/tests/inkwarden_core_tests.exe" --gtest_filter='PerlReference.*'
run perl-wine-dialog INKWARDEN_PERL_SAMPLE "$work/sample.txt" \
    wine "$mingw/tests/inkwarden_gui_tests.exe" --gtest_filter='FindDialogsTest.ReplaceAllThroughTheDialogGivesPerlsResult'
finish
