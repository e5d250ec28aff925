# Sourced by the scripted tests (tests/scripts/*.sh) and the test runner: the counts of passed and failed
# checks, and the closing line "N passed, N failed" that scripts/run-tests.sh reads from each scripted test.
passed=0
failed=0

# pass [DESCRIPTION] and fail DESCRIPTION: one counted check; a pass without a description prints nothing.
pass() {
    passed=$((passed + 1))
    [[ $# -eq 0 ]] || echo "PASS $*"
}
fail() {
    failed=$((failed + 1))
    echo "FAIL $*"
}

# check DESCRIPTION COMMAND...: one check, passed when the command succeeds.
check() {
    local description=$1
    shift
    if "$@"; then pass "$description"; else fail "$description"; fi
}

# Prints the closing line and ends the script, with an error when a check failed.
finish() {
    echo "$passed passed, $failed failed"
    [[ $failed -eq 0 ]]
    exit
}

# Counts one run of a GoogleTest program from its XML report: prints the failing lines of its log and
# "NAME: N passed, N failed", and adds to passed and failed. A run that crashed, timed out or ran nothing
# counts as one failure more. A skipped test counts as a failed one, since it checked nothing in a run
# that must run every test it selects (a localised run, a run at a display scale); with skips-allowed it
# counts as neither.
#   count_gtest_run NAME XML LOG EXIT-CODE [skips-allowed]
count_gtest_run() {
    local name=$1 xml=$2 log=$3 rc=$4 skips=${5:-}
    local tests=0 failures=0 skipped=0
    if [[ -f $xml ]]; then
        tests=$(sed -n 's/.*<testsuites tests="\([0-9]*\)".*/\1/p' "$xml" | head -n1)
        failures=$(sed -n 's/.*<testsuites tests="[0-9]*" failures="\([0-9]*\)".*/\1/p' "$xml" | head -n1)
        skipped=$(grep -c '<skipped' "$xml" || true)
    fi
    tests=${tests:-0} failures=${failures:-0}
    if [[ $rc -ne 0 && $failures -eq 0 ]] || [[ $tests -eq 0 ]]; then
        echo "$name: exit code $rc without a counted failure (log: $log)"
        tail -n 20 "$log" 2>/dev/null
        failures=$((failures + 1))
        tests=$((tests + 1))
    fi
    if [[ $skips == skips-allowed ]]; then
        tests=$((tests - skipped))
    else
        failures=$((failures + skipped))
    fi
    grep -E '^\[  FAILED  \] [A-Za-z]|Failure$|Which is: L"[^"]' "$log" 2>/dev/null | head -n 20
    echo "$name: $((tests - failures)) passed, $failures failed"
    passed=$((passed + tests - failures))
    failed=$((failed + failures))
}
