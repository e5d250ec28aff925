#!/bin/bash
# Runs the resource checks (tests/resources) of the MinGW build under Wine and prints "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
program=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/tests/resources/inkwarden_resource_tests.exe
if [[ ! -f $program ]]; then
    echo "resource tests: $program was not built"
    echo "0 passed, 1 failed"
    exit 1
fi
out=$(timeout --kill-after=10 300 wine "$program" 2>&1)
rc=$?
echo "$out" | grep -E '^\[  FAILED  \]|Failure$|^\[==========\]' | grep -v 'listed below' | head -n 40
ran=$(echo "$out" | sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' | tail -n1)
failed=$(echo "$out" | sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' | tail -n1)
ran=${ran:-0}
failed=${failed:-0}
if [[ $rc -ne 0 && $failed -eq 0 ]]; then
    # Crashed or timed out before gtest could report: count the program as one failure.
    echo "resource tests: exit code $rc"
    failed=1
    ran=$((ran + 1))
fi
echo "$((ran - failed)) passed, $failed failed"
[[ $failed -eq 0 ]]
