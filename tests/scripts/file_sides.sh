#!/bin/bash
# A file's name shows the side it is on: in the program's folders every file that includes <windows.h> (or
# another header of the system's window side), directly or through headers of ours, ends in _win32, and
# every file that ends in _win32 is on that side. Everything else is the portable core, which the native
# build compiles.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/tests/support/counting.sh"
cd "$root" || exit 1

# Prints "window FILE" or "portable FILE" for every source of the program's folders.
sides() {
    git ls-files -- shell settings document search batch print app | grep -E '\.(h|cpp)$' | python3 -c '
import re, sys
files = [line.strip() for line in sys.stdin]
system = re.compile(r"#include\s*<(windows|windowsx|commctrl|commdlg|shellapi|shlobj|shlwapi|winspool)\.h>", re.I)
ours = {}
window = set()
for name in files:
    text = open(name, encoding="utf-8", errors="replace").read()
    ours[name] = re.findall(r"#include\s*\"([^\"]+)\"", text)
    if system.search(text):
        window.add(name)
grown = True
while grown:
    grown = False
    for name in files:
        if name not in window and any(header in window for header in ours[name]):
            window.add(name)
            grown = True
for name in files:
    print(("window " if name in window else "portable ") + name)
'
}

listing=$(sides)
unnamed=$(awk '$1 == "window" && $2 !~ /_win32\.(h|cpp)$/ { print "  " $2 }' <<<"$listing")
misnamed=$(awk '$1 == "portable" && $2 ~ /_win32\.(h|cpp)$/ { print "  " $2 }' <<<"$listing")
count=$(grep -c . <<<"$listing")
if [[ $count -gt 100 && -z $unnamed ]]; then
    pass "every one of the $(grep -c '^window' <<<"$listing") window-side files ends in _win32"
else
    fail "window-side files without _win32 (of $count sources):"
    [[ -n $unnamed ]] && echo "$unnamed"
fi
if [[ -z $misnamed ]]; then
    pass "no portable file ends in _win32"
else
    fail "files that end in _win32 but include no window-side header:"
    echo "$misnamed"
fi
finish
