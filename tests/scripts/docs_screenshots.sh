#!/bin/bash
# The screenshots in docs/ show what scripts/screenshots.sh takes now: the fingerprint each picture carries
# (the scene and the program's windows as read from inside it, not the pixels, which follow the system's
# fonts) against one made again from the program as built. A stale picture fails until the script is run
# again. Needs make mingw. Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/counting.sh"
out=$("$root/scripts/screenshots.sh" --check 2>&1)
echo "$out"
checked=0
while read -r state rest; do
    case $state in
    current) pass "${rest%%:*} shows what the script takes" ;;
    stale) fail "${rest%%:*} is stale" ;;
    *) continue ;;
    esac
    checked=$((checked + 1))
done <<<"$out"
# Every picture in docs/ is one the script takes.
pictures=$(ls "$root"/docs/*.png | wc -l)
[[ $checked -eq $pictures ]] || fail "the script checked $checked pictures, docs/ holds $pictures"
finish
