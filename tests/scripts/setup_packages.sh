#!/bin/bash
# scripts/setup.sh on the releases it knows and on one it does not: the package names each release has, the
# clang runtime of the installed clang, every name actually installed once setup has run (a virtual name
# would reinstall on every make), no apt-get when all is there, and a clear stop elsewhere.
# Prints "N passed, N failed" last.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
setup=$root/scripts/setup.sh
source "$root/tests/support/counting.sh"
# check DESCRIPTION CONDITION: passes when the condition (shell code, run here) holds
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

os_release() { # os_release NAME PRETTY CODENAME: a fixture of /etc/os-release
    printf 'PRETTY_NAME="%s"\nNAME="x"\nVERSION_CODENAME=%s\nID=x\n' "$2" "$3" >"$tmp/$1"
}
os_release bookworm "Debian GNU/Linux 12 (bookworm)" bookworm
os_release trixie "Debian GNU/Linux 13 (trixie)" trixie
os_release noble "Ubuntu 24.04 LTS" noble
os_release forky "Debian GNU/Linux forky/sid" forky
: >"$tmp/empty"

packages_for() { INKWARDEN_OS_RELEASE=$tmp/$1 "$setup" --print-packages 2>"$tmp/$1.err"; }
has() { grep -qx -- "$2" <<<"$1"; }

# The clang whose runtime the fuzz build links: the one `clang` runs here.
clang_major=$(clang --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n1)

# ---- The releases it knows: the names each has ----
# release | the 32-bit CUPS library it has | the one it has not (only a virtual name there)
for row in "bookworm libcups2:i386 libcups2t64:i386" "trixie libcups2t64:i386 libcups2:i386"; do
    read -r release cups other <<<"$row"
    list=$(packages_for "$release")
    rc=$?
    check "$release: the package list is given" '[[ $rc -eq 0 && $(wc -l <<<"$list") -gt 20 ]]'
    check "$release: $cups, not $other" 'has "$list" "$cups" && ! has "$list" "$other"'
    check "$release: make and git are in the list" 'has "$list" make && has "$list" git'
    check "$release: one clang runtime, that of the installed clang ${clang_major:-(none)}" \
        '[[ -n $clang_major && $(grep -c "^libclang-rt-" <<<"$list") -eq 1 ]] && has "$list" "libclang-rt-$clang_major-dev"'
    check "$release: no name twice" '[[ -z $(sort <<<"$list" | uniq -d) ]]'
done

# Without clang (a fresh machine): the runtime of the clang the release has. dpkg knows no clang here.
mkdir -p "$tmp/no-clang"
printf '#!/bin/sh\nexit 1\n' >"$tmp/no-clang/dpkg-query"
chmod +x "$tmp/no-clang/dpkg-query"
for row in "bookworm 14" "trixie 19"; do
    read -r release major <<<"$row"
    list=$(PATH=$tmp/no-clang:$PATH packages_for "$release")
    rc=$?
    check "$release without clang: the list is given, with libclang-rt-$major-dev" \
        '[[ $rc -eq 0 ]] && has "$list" "libclang-rt-$major-dev" && [[ $(grep -c "^libclang-rt-" <<<"$list") -eq 1 ]]'
done

# ---- Any other system: a clear stop, before anything is installed ----
for release in noble forky empty; do
    list=$(packages_for "$release")
    rc=$?
    err=$(cat "$tmp/$release.err")
    check "$release: setup stops (exit $rc) and lists nothing" '[[ $rc -ne 0 && -z $list ]]'
    check "$release: the message names the releases setup knows" \
        'grep -q "Debian 12 (bookworm)" <<<"$err" && grep -q "Debian 13 (trixie)" <<<"$err"'
done
err=$(INKWARDEN_OS_RELEASE=$tmp/noble "$setup" --packages 2>&1 >/dev/null)
check "another system: the message names the system found" 'grep -q "Ubuntu 24.04 LTS" <<<"$err"'

# ---- This machine, after make test's own setup has run ----
list=$("$setup" --print-packages)
not_installed=$(while read -r p; do
    [[ $(dpkg-query -W -f='${Status}' "$p" 2>/dev/null) == "install ok installed" ]] || echo "$p"
done <<<"$list" | tr '\n' ' ')
check "every package setup asks for is installed under that name: ${not_installed:-all}" '[[ -z $not_installed ]]'
# With everything there, setup asks apt for nothing: an apt-get that records its calls stands in for it.
mkdir -p "$tmp/bin"
printf '#!/bin/sh\necho "$@" >>"%s/apt-calls"\nexit 1\n' "$tmp" >"$tmp/bin/apt-get"
chmod +x "$tmp/bin/apt-get"
out=$(PATH=$tmp/bin:$PATH "$setup" --packages 2>&1)
check "with all present, setup --packages runs no apt-get and prints nothing" \
    '[[ ! -e $tmp/apt-calls && -z $out ]]'

finish
