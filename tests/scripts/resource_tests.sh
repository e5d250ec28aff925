#!/bin/bash
# Runs the resource checks (tests/resources) of the MinGW build under Wine and prints "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
program=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/tests/resources/inkwarden_resource_tests.exe
results=${INKWARDEN_RESULTS:-$root/build/test-results}
mkdir -p "$results"
if [[ ! -f $program ]]; then
    fail "resource tests: $program was not built"
    finish
fi
# Once as the environment has it, once with a Japanese user interface: the same checks must hold in both, and
# the resources the platform picks by itself must follow the language.
for lang in "${LANG:-C.UTF-8}" ja_JP.UTF-8; do
    name=resources-${lang%%.*}
    rm -f "$results/$name.xml"
    LANG=$lang LC_ALL=$lang timeout --kill-after=10 300 wine "$program" \
        --gtest_output="xml:$(winepath -w "$results/$name.xml" 2>/dev/null)" >"$results/$name.log" 2>&1
    count_gtest_run "$name" "$results/$name.xml" "$results/$name.log" $? skips-allowed
done
finish
