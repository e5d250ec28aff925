#!/bin/bash
# Every test is registered with CTest, so that `ctest --preset native|mingw -R NAME` runs any one of them: the
# native build's CTest lists exactly the cases its core test program lists, the MinGW build's those of its
# three GoogleTest programs (listed under Wine) and one test for each scripted suite here; and one case run
# by name passes, natively and under Wine. Prints "N passed, N failed" last.
#   INKWARDEN_MINGW_BUILD   the MinGW build folder (default build/mingw)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
native=$root/build/native
mingw=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The cases a GoogleTest program lists, as CTest names them ("Suite.Test", parameters by their names), sorted.
gtest_cases() {
    "$@" --gtest_list_tests | tr -d '\r' | awk '
        /^[^ ]/ { suite = $1; next }
        /^  /   { print suite $1 }' | sort
}
# The tests CTest lists in a build folder, of one label or all, sorted.
ctest_tests() {
    local folder=$1
    shift
    ctest --test-dir "$folder" -N "$@" | sed -n 's/^ *Test *#[0-9]*: //p' | sort
}
# same NAME EXPECTED-FILE ACTUAL-FILE: one check that CTest lists what was expected, and what differs if not.
same() {
    if cmp -s "$2" "$3" && [[ -s $2 ]]; then
        pass "$1: CTest lists all $(wc -l <"$2") of them"
    else
        fail "$1: CTest lists $(wc -l <"$3") tests for $(wc -l <"$2") (missing <, unknown >):"
        diff "$2" "$3" | grep '^[<>]' | head -n 10
    fi
}
# run_by_name PRESET NAME: ctest runs the one test of that name, and it passes.
run_by_name() {
    local out
    out=$(cd "$root" && ctest --preset "$1" -R "^$2\$" 2>&1)
    check "ctest --preset $1 -R $2 runs that one test, and it passes" \
        grep -q '^100% tests passed, 0 tests failed out of 1$' <<<"$out"
}

if [[ ! -x $native/tests/inkwarden_core_tests || ! -f $mingw/tests/inkwarden_core_tests.exe ]]; then
    fail "the test programs are not built in $native and $mingw"
    finish
fi

gtest_cases "$native/tests/inkwarden_core_tests" >"$work/native-core"
ctest_tests "$native" >"$work/native-ctest"
same "native core tests" "$work/native-core" "$work/native-ctest"

wine=("$root/scripts/test-run.sh" wine)
gtest_cases "${wine[@]}" "$mingw/tests/inkwarden_core_tests.exe" >"$work/core"
gtest_cases "${wine[@]}" "$mingw/tests/inkwarden_gui_tests.exe" >"$work/gui"
gtest_cases "${wine[@]}" "$mingw/tests/resources/inkwarden_resource_tests.exe" >"$work/resources"
(cd "$root/tests/scripts" && ls -- *.sh) | sort >"$work/script"
for label in core gui resources script; do
    ctest_tests "$mingw" -L "^$label\$" >"$work/$label-ctest"
    same "MinGW $label tests" "$work/$label" "$work/$label-ctest"
done
sort "$work"/{core,gui,resources,script} >"$work/all"
ctest_tests "$mingw" >"$work/all-ctest"
same "MinGW tests of every label, and no other" "$work/all" "$work/all-ctest"

run_by_name native RecoverySnapshot.Crc32IsTheZipChecksum
run_by_name mingw RecoverySnapshot.Crc32IsTheZipChecksum
run_by_name mingw ShellWindowTest.FirstTypedKeyPutsAsteriskInCaption
finish
