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
passed=0
failed=0
# Once as the environment has it, once with a Japanese user interface: the same checks must hold in both, and
# the resources the platform picks by itself must follow the language.
for lang in "${LANG:-C.UTF-8}" ja_JP.UTF-8; do
    echo "== LANG=$lang"
    out=$(LANG=$lang LC_ALL=$lang timeout --kill-after=10 300 wine "$program" 2>&1)
    rc=$?
    echo "$out" | grep -E '^\[  FAILED  \]|Failure$|^\[==========\]' | grep -v 'listed below' | head -n 40
    ran=$(echo "$out" | sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' | tail -n1)
    bad=$(echo "$out" | sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' | tail -n1)
    skipped=$(echo "$out" | sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:.*/\1/p' | tail -n1)
    ran=${ran:-0}
    bad=${bad:-0}
    skipped=${skipped:-0}
    if [[ $rc -ne 0 && $bad -eq 0 ]]; then
        # Crashed or timed out before gtest could report: count the run as one failure.
        echo "resource tests: exit code $rc with LANG=$lang"
        bad=1
        ran=$((ran + 1))
    fi
    passed=$((passed + ran - bad - skipped))
    failed=$((failed + bad))
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
