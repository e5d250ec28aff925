#!/bin/bash
# The screenshots in docs/ show what scripts/screenshots.sh takes now: the fingerprint each picture carries
# (the scene and the program's windows as read from inside it, not the pixels, which follow the system's
# fonts) against one made again from the program as built. A stale picture fails until the script is run
# again. Needs make mingw. Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
passed=0
failed=0
out=$("$root/scripts/screenshots.sh" --check 2>&1)
echo "$out"
while read -r state rest; do
    case $state in
    current) echo "PASS ${rest%%:*} shows what the script takes"; passed=$((passed + 1)) ;;
    stale) echo "FAIL ${rest%%:*} is stale"; failed=$((failed + 1)) ;;
    esac
done <<<"$out"
# Every picture in docs/ is one the script takes.
pictures=$(ls "$root"/docs/*.png | wc -l)
if [[ $((passed + failed)) -ne $pictures ]]; then
    echo "FAIL the script checked $((passed + failed)) pictures, docs/ holds $pictures"
    failed=$((failed + 1))
fi
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
