#!/bin/bash
# Runs every test program, natively and under Wine, and ends with one line: "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
# `make run` keeps a prefix of its own; one that an earlier `make run` shared with the tests gets back the
# platform's own fonts.
unmap_japanese_fonts
# The Wine programs of a run share one wineserver, and the first of them fixes the display for all that
# follow: a core test started without one would leave the window tests a desktop of another size.
export DISPLAY=$("$root/scripts/xvfb.sh")
results=$root/build/test-results
rm -rf "$results"
mkdir -p "$results"

broken=()

# A Windows program under Wine wants a Windows path for its report.
xml_path() {
    if [[ $1 == wine ]]; then winepath -w "$2" 2>/dev/null; else echo "$2"; fi
}

# run NAME TIMEOUT COMMAND...: a GoogleTest program; its XML report gives the counts.
run() {
    local name=$1 limit=$2
    shift 2
    local xml=$results/$name.xml before=$failed
    echo "== $name"
    timeout --kill-after=10 "$limit" "$@" --gtest_output="xml:$(xml_path "$1" "$xml")" >"$results/$name.log" 2>&1
    count_gtest_run "$name" "$xml" "$results/$name.log" $? skips-allowed
    [[ $failed -eq $before ]] || broken+=("$name")
}

native=$root/build/native
mingw=$root/build/mingw

run native-core 900 "$native/tests/inkwarden_core_tests"
run wine-core 900 wine "$mingw/tests/inkwarden_core_tests.exe"
if [[ -f $mingw/tests/inkwarden_gui_tests.exe ]]; then
    run wine-gui 1200 wine "$mingw/tests/inkwarden_gui_tests.exe"
fi
for extra in "$root"/tests/scripts/*.sh; do
    [[ -f $extra ]] || continue
    # A scripted test prints its own "N passed, N failed" line last.
    name=$(basename "$extra" .sh)
    echo "== $name"
    out=$(timeout --kill-after=10 900 bash "$extra" 2>&1)
    rc=$?
    echo "$out" >"$results/$name.log"
    # Its failed checks wherever they stand in a long output, then its end.
    grep '^FAIL ' <<<"$out" | head -n 20
    echo "$out" | tail -n 20
    line=$(echo "$out" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n1)
    p=${line%% passed*}
    f=${line#*, }
    f=${f%% failed*}
    if [[ -z $line ]]; then
        p=0
        f=1
    elif [[ $rc -ne 0 && $f -eq 0 ]]; then
        f=1
    fi
    passed=$((passed + p))
    failed=$((failed + f))
    [[ $f -eq 0 ]] || broken+=("$name")
done

[[ ${#broken[@]} -eq 0 ]] || echo "failing: ${broken[*]} (logs in $results)"
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
