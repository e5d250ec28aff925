#!/bin/bash
# The release as a user gets it (make dist builds it into dist/ first): checksums, the zip's contents, the
# hardened and stripped program, reproducible and signed builds, the installer and uninstaller in a fresh Wine
# prefix of their own, and a DLL planted beside the program. Prints "N passed, N failed" last.
set -uo pipefail
source "$(cd "$(dirname "$0")/../release" && pwd)/release_support.sh"
require_release
tmp=$(mktemp -d /tmp/inkwarden-release.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
unpacked=$tmp/zip
unzip -q "$dist/$zip" -d "$unpacked"

# ---- 1. What is downloaded ----
check "SHA256SUMS names both downloads and matches them" '(cd "$dist" && [[ $(wc -l <SHA256SUMS) -eq 2 ]] &&
    grep -q " $zip\$" SHA256SUMS && grep -q " $setup\$" SHA256SUMS && sha256sum --quiet -c SHA256SUMS)'
listing=$(unzip -Z1 "$dist/$zip" | tr '\n' ' ')
check "the zip holds exactly ${files[*]}, in that order, no folders" '[[ $listing == "${files[*]} " ]]'
objdump=$(TZ=UTC i686-w64-mingw32-objdump -p "$tmp/zip/inkwarden.exe")
commit_time=$(TZ=UTC date -d "@$(git -C "$root" log -1 --format=%ct HEAD)" '+%a %b %e %H:%M:%S %Y')
check "the released program is large-address aware, dynamic base and NX compatible" 'grep -q "large address aware" <<<"$objdump" &&
    grep -q "^[[:space:]]*DYNAMIC_BASE" <<<"$objdump" && grep -q "^[[:space:]]*NX_COMPAT" <<<"$objdump"'
check "the released program's time stamp is the commit's, not the build's" 'grep -q "^Time/Date[[:space:]]*$commit_time$" <<<"$objdump"'
check "the released program is stripped" '! i686-w64-mingw32-objdump -h "$tmp/zip/inkwarden.exe" | grep -q "\.debug" &&
    i686-w64-mingw32-nm "$tmp/zip/inkwarden.exe" 2>&1 | grep -q "no symbols"'
check "no folder of the build machine in the program or the installer" \
    '! grep -a -q -e "$root" -e "/build/" "$tmp/zip/inkwarden.exe" "$dist/$setup"'
check "LICENSE.txt is the MIT licence of Ambervane" \
    'head -n1 "$tmp/zip/LICENSE.txt" | grep -q "^MIT License" && grep -q "Copyright (c) 2026 Ambervane" "$tmp/zip/LICENSE.txt"'
notices=$tmp/zip/THIRD-PARTY.txt
check "THIRD-PARTY.txt has the notices of PCRE2, the MinGW-w64 runtime and winpthreads" \
    'grep -q "University of Cambridge" "$notices" && grep -q "mingw-w64-crt/" "$notices" &&
        grep -q "mingw-w64-libraries/winpthreads/\*" "$notices" && grep -q "^License: ZPL-2.1" "$notices"'
# The PCRE2 licence word for word as the source package the release was built from holds it, whatever the
# file is called there, in CR LF like the rest of the notices.
pcre2_tarball=$(ls "$root"/build/dist/src/build/pcre2-mingw/src/pcre2_*.orig.tar.* 2>/dev/null | head -n1)
pcre2_licence=$([[ -n $pcre2_tarball ]] && tar -tf "$pcre2_tarball" | grep -xE '[^/]+/LICENCE(\.md)?' | sort | head -n1)
check "THIRD-PARTY.txt carries PCRE2's ${pcre2_licence:-licence (none found)} exactly" \
    '[[ -n $pcre2_licence ]] && licence=$(tar -xOf "$pcre2_tarball" "$pcre2_licence") && [[ -n $licence ]] &&
        [[ $(tr -d "\r" <"$notices") == *"$licence"* ]] && ! grep -qv $'"'"'\r$'"'"' "$notices"'
# Sources that call the licence LICENCE (10.42), LICENCE.md (10.45 on), both, or neither: the notices take
# the text of the one there is (LICENCE when both are), and without either the script fails.
for case in "LICENCE:LICENCE" "LICENCE.md:LICENCE.md" "LICENCE LICENCE.md:LICENCE" ":"; do
    names=${case%%:*}
    expected=${case#*:}
    fake=$tmp/notices-${names// /+}
    mkdir -p "$fake/pcre2-10.99"
    for name in $names; do printf 'PCRE2 LICENCE\n-------------\n\nThe text of %s, kept as it is.\n' "$name" >"$fake/pcre2-10.99/$name"; done
    printf 'not a licence\n' >"$fake/pcre2-10.99/README"
    tar -C "$fake" -czf "$fake/pcre2_10.99.orig.tar.gz" pcre2-10.99
    if [[ -n $expected ]]; then
        check "notices from a source with ${names// / and }: the text of $expected, exactly" \
            'out=$("$root/scripts/third-party-notices.sh" "$fake" | tr -d "\r") &&
                [[ $out == *"$(cat "$fake/pcre2-10.99/$expected")"* ]] && [[ $out == *"PCRE2 10.99 (16-bit library)"* ]] &&
                [[ $(grep -c "^The text of" <<<"$out") -eq 1 ]]'
    else
        check "notices from a source without a licence file fail and say so" \
            '! "$root/scripts/third-party-notices.sh" "$fake" >"$fake/out" 2>"$fake/err" && grep -q "no LICENCE or LICENCE.md" "$fake/err"'
    fi
done

# The package managers' manifests: every field they must have, the hashes of the files beside them, the
# version, and the address: a placeholder that cannot resolve unless RELEASE_BASE_URL names one.
uninstall_entry=$(sed -n 's/^!define UNINSTALL_KEY ".*\\\([^\\"]*\)"$/\1/p' "$root/resources/installer/inkwarden.nsi")
manifest_checks() { # manifest_checks DIST BASE_URL
    local out
    out=$(python3 "$root/tests/release/check_manifests.py" "$1" "$version" "$2" "$uninstall_entry" 2>&1)
    echo "$out"
    passed=$((passed + $(grep -c '^PASS ' <<<"$out")))
    failed=$((failed + $(grep -c '^FAIL ' <<<"$out")))
    if ! grep -q '^PASS ' <<<"$out" || grep -qv '^PASS \|^FAIL ' <<<"$out"; then fail "the manifest check of $1 ran"; fi
}
manifest_checks "$dist" "https://example.invalid/inkwarden/releases/$version"

# ---- 2. Reproducible: the same commit built in two other folders gives the same bytes ----
for copy in a bb-second-folder; do
    # The first names another address, with a trailing slash, for its manifests.
    address=()
    [[ $copy == a ]] && address=(RELEASE_BASE_URL=https://downloads.example.org/inkwarden/$version/)
    if ! env "${address[@]}" "$root/scripts/dist.sh" --out "$tmp/$copy/out" --work "$tmp/$copy/work" >"$tmp/$copy.log" 2>&1; then
        fail "reproducible build in $copy"
        tail -n 20 "$tmp/$copy.log"
    fi
done
sums() { (cd "$1" && sha256sum "$2" | cut -d' ' -f1); }
for pair in "work/stage inkwarden.exe" "out $zip" "out $setup"; do
    read -r folder name <<<"$pair"
    a=$(sums "$tmp/a/$folder" "$name" 2>/dev/null)
    b=$(sums "$tmp/bb-second-folder/$folder" "$name" 2>/dev/null)
    if [[ $name == inkwarden.exe ]]; then d=$(sums "$tmp/zip" "$name"); else d=$(sums "$dist" "$name"); fi
    check "two builds in two folders and dist/ give the same $name (${a:0:12})" '[[ -n $a && $a == "$b" && $a == "$d" ]]'
done
manifest_checks "$tmp/a/out" "https://downloads.example.org/inkwarden/$version"
check "the second build's manifests are dist/'s, byte for byte" \
    'diff -r "$tmp/bb-second-folder/out/winget" "$dist/winget" && diff -r "$tmp/bb-second-folder/out/scoop" "$dist/scoop"'
rm -rf "$tmp/a" "$tmp/bb-second-folder"

# ---- 3. Signing with a throwaway certificate ----
pass_file=$tmp/cert/pass
mkdir -p "$tmp/cert"
(umask 077 && head -c 18 /dev/urandom | base64 >"$pass_file")
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -nodes -subj "/CN=Inkwarden test signer" \
    -keyout "$tmp/cert/key.pem" -out "$tmp/cert/cert.pem" >/dev/null 2>&1
openssl pkcs12 -export -inkey "$tmp/cert/key.pem" -in "$tmp/cert/cert.pem" -out "$tmp/cert/cert.pfx" \
    -passout "file:$pass_file" >/dev/null 2>&1
verify() { osslsigncode verify -CAfile "$tmp/cert/cert.pem" -in "$1" 2>&1 | grep -q '^Signature verification: ok'; }
if SIGN_PFX=$tmp/cert/cert.pfx SIGN_PASS=$(cat "$pass_file") "$root/scripts/dist.sh" --out "$tmp/signed/out" \
    --work "$tmp/signed/work" >"$tmp/signed.log" 2>&1; then
    unzip -q "$tmp/signed/out/$zip" inkwarden.exe -d "$tmp/signed/zip"
    check "signed: inkwarden.exe in the zip" 'verify "$tmp/signed/zip/inkwarden.exe"'
    check "signed: the installer" 'verify "$tmp/signed/out/$setup"'
    check "signed: SHA256SUMS matches the signed downloads" '(cd "$tmp/signed/out" && sha256sum --quiet -c SHA256SUMS)'
    check "the signing password is in no log or output" '! grep -r -a -q -F -f "$pass_file" "$tmp/signed" "$tmp/signed.log"'
else
    fail "signed build"
    tail -n 20 "$tmp/signed.log"
fi

# ---- 4. Installer and uninstaller in a fresh prefix of their own ----
export WINEPREFIX=$root/build/wineprefix-install
make_fresh_prefix "$WINEPREFIX"
local_appdata=$(win_var LOCALAPPDATA)
target="$local_appdata\\Programs\\Inkwarden"
folder=$(winepath -u "$target" 2>/dev/null)
shortcut=$(winepath -u "$(win_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Inkwarden.lnk" 2>/dev/null)
installer_w=$(winepath -w "$dist/$setup")
run_uninstaller() { wine "$1\\uninstall.exe" /S >/dev/null 2>&1; local rc=$?; wineserver -w; return $rc; } # it runs from a copy

run_setup /S
rc=$?
check "a silent install ends with 0" '[[ $rc -eq 0 ]]'
check "the installed files are the zip's, byte for byte, and the uninstaller" 'same_as_zip "$folder"'
check "the Start-menu shortcut is there" '[[ -f $shortcut ]]'
expect_value() { # expect_value NAME DATA
    local got
    got=$(reg_value "HKCU\\$uninstall_key" "$1")
    [[ $got == "$2" ]] || { echo "  $1: '$got', expected '$2'"; return 1; }
}
uninstall_values() {
    local ok=0
    expect_value DisplayName "Inkwarden" || ok=1
    expect_value DisplayVersion "$version" || ok=1
    expect_value Publisher "Ambervane" || ok=1
    expect_value DisplayIcon "$target\\inkwarden.exe,0" || ok=1
    expect_value InstallLocation "$target" || ok=1
    expect_value UninstallString "\"$target\\uninstall.exe\" _?=$target" || ok=1
    expect_value QuietUninstallString "\"$target\\uninstall.exe\" /S _?=$target" || ok=1
    expect_value NoModify 0x1 || ok=1
    expect_value NoRepair 0x1 || ok=1
    local size
    size=$(reg_value "HKCU\\$uninstall_key" EstimatedSize)
    [[ $size =~ ^0x[0-9a-f]+$ && $((size)) -ge $(($(stat -c %s "$folder/inkwarden.exe") / 1024)) ]] ||
        { echo "  EstimatedSize: '$size'"; ok=1; }
    return $ok
}
check "the uninstall entry (HKCU) has every value" uninstall_values
out=$(probe run Penwick close "$target\\inkwarden.exe")
check "the installed program starts (class Penwick) and ends with 0" 'grep -qx "window Penwick" <<<"$out" && grep -qx "exit 0" <<<"$out"'

# Installing over the install: in place, the user's settings and files kept.
wine reg add "$settings_key" /v fWrap /t REG_DWORD /d 1 /f >/dev/null 2>&1
echo "my notes" >"$folder/notes.txt"
run_setup /S
rc=$?
check "installing over the install ends with 0" '[[ $rc -eq 0 ]]'
check "over the install: the same files in place, the user's file kept" 'same_as_zip "$folder" notes.txt'
check "over the install: the changed setting is kept" '[[ $(reg_value "$settings_key" fWrap) == 0x1 ]]'
out=$(probe run Penwick close "$target\\inkwarden.exe")
check "over the install: the program reads the setting and writes it back" \
    'grep -qx "exit 0" <<<"$out" && [[ $(reg_value "$settings_key" fWrap) == 0x1 ]]'

# The program running: the silent install stops and changes nothing.
wine "$target\\inkwarden.exe" >/dev/null 2>&1 &
running=$!
probe wait Penwick
run_setup /S
rc=$?
check "with the program running, the silent install stops (exit code $rc) and changes nothing" \
    '[[ $rc -ne 0 ]] && same_as_zip "$folder" notes.txt'
probe close Penwick
wait "$running"

# A failure while writing keeps the earlier install whole: no new file in place, nothing left behind.
printf 'an earlier version\r\n' >"$folder/README.txt"
mkdir "$folder/THIRD-PARTY.txt.new" # cannot be written as a file
run_setup /S
rc=$?
leftovers=$(ls "$folder" | grep -c '\.new$\|\.old$')
check "a failed install ends non-zero ($rc), keeps the earlier files and leaves nothing of its own" \
    '[[ $rc -ne 0 && $leftovers -eq 1 ]] && grep -q "an earlier version" "$folder/README.txt" &&
        cmp -s "$tmp/zip/inkwarden.exe" "$folder/inkwarden.exe"'
rmdir "$folder/THIRD-PARTY.txt.new"
run_setup /S

# Uninstall: exactly what was installed goes; the user's file, and so the folder, and the settings stay.
run_uninstaller "$target"
check "the silent uninstall removes the installed files and keeps the user's file" '[[ $(ls -A "$folder") == notes.txt ]]'
check "the uninstall removes the shortcut" '[[ ! -e $shortcut ]]'
check "the uninstall removes the entry" '! wine reg query "HKCU\\$uninstall_key" >/dev/null 2>&1'
check "the uninstall leaves the settings key" '[[ $(reg_value "$settings_key" fWrap) == 0x1 ]]'
rm -f "$folder/notes.txt"
rmdir "$folder" 2>/dev/null

# /D= with a folder name with spaces, removed through the entry's QuietUninstallString: nothing is left.
custom='C:\Tools\Ink Warden'
probe exec "$installer_w" /S "/D=$custom" # /D= takes the rest of the command line, spaces and all
rc=$?
custom_folder=$(winepath -u "$custom" 2>/dev/null)
check "/D= installs into the named folder (exit code $rc)" \
    '[[ $rc -eq 0 ]] && same_as_zip "$custom_folder" && [[ $(reg_value "HKCU\\$uninstall_key" InstallLocation) == "$custom" ]]'
quiet=$(reg_value "HKCU\\$uninstall_key" QuietUninstallString)
quiet_exe=${quiet#\"}
quiet_exe=${quiet_exe%%\"*}
probe exec "$quiet_exe" /S
wineserver -w
check "the QuietUninstallString removes the install and its then empty folder" \
    '[[ ! -e $custom_folder && ! -e $shortcut ]] && ! wine reg query "HKCU\\$uninstall_key" >/dev/null 2>&1'

# All users: Program Files, the machine's entry and Start menu.
run_setup /S /ALLUSERS
rc=$?
program_files=$(winepath -u "$(wine cmd /c 'echo %ProgramFiles%' 2>/dev/null | tr -d '\r')\\Inkwarden" 2>/dev/null)
common_shortcut=$(winepath -u "$(wine cmd /c 'echo %ProgramData%' 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\Inkwarden.lnk" 2>/dev/null)
check "/ALLUSERS installs into Program Files with the machine's entry and shortcut (exit code $rc)" \
    '[[ $rc -eq 0 ]] && same_as_zip "$program_files" && [[ -f $common_shortcut ]] &&
        [[ $(reg_value "HKLM\\$uninstall_key" InstallLocation) == "$(winepath -w "$program_files")" ]] &&
        ! wine reg query "HKCU\\$uninstall_key" >/dev/null 2>&1'
run_uninstaller "$(winepath -w "$program_files")"
check "the all-users uninstall leaves nothing" \
    '[[ ! -e $program_files && ! -e $common_shortcut ]] && ! wine reg query "HKLM\\$uninstall_key" >/dev/null 2>&1'

# The signed installer writes a signed program and a signed uninstaller.
if [[ -f $tmp/signed/out/$setup ]]; then
    probe exec "$(winepath -w "$tmp/signed/out/$setup")" /S '/D=C:\Signed'
    signed_folder=$(winepath -u 'C:\Signed' 2>/dev/null)
    check "signed: the uninstaller the installer writes, and the installed program" \
        'verify "$signed_folder/uninstall.exe" && verify "$signed_folder/inkwarden.exe"'
    run_uninstaller 'C:\Signed'
fi

# The installer speaks the user's language: Modern UI's pages and its own choice page.
texts() { LANG=$1 LC_ALL=$1 probe run '*' next "$installer_w"; }
out=$(texts ja_JP.UTF-8)
check "Japanese interface: the installer is in Japanese" 'grep -q "Inkwarden セットアップへようこそ" <<<"$out" &&
    grep -q "次へ(&N) >" <<<"$out" && grep -q "^text ユーザーの選択$" <<<"$out" && grep -q "^text 自分だけ(&M)" <<<"$out"'
out=$(texts C.UTF-8)
check "English interface: the installer is in English" 'grep -q "Welcome to Inkwarden Setup" <<<"$out" &&
    grep -q "^text &Next >$" <<<"$out" && grep -q "^text Choose Users$" <<<"$out" && grep -q "^text Only for &me" <<<"$out"'

# ---- 5. A DLL planted beside the program ----
# spoolss.dll: the print spooler loads it by name once the Print dialog opens, and the platform takes it
# from the program's folder when told to prefer a copy there. The probe loading it shows the plant works.
plant=$WINEPREFIX/drive_c/planted
mkdir -p "$plant"
cp "$tmp/zip/inkwarden.exe" "$probe_exe" "$plant/"
printf 'planted\r\n' >"$plant/doc.txt"
i686-w64-mingw32-gcc -shared -O2 -o "$plant/spoolss.dll" "$root/tests/release/planted_dll.c"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;spoolss=n,b"
probe_in_plant() { wine "C:\\planted\\inkwarden_release_probe.exe" "$@" 2>/dev/null | tr -d '\r'; }
probe_in_plant load spoolss.dll >/dev/null
check "the planted spoolss.dll is loaded by a program that does not guard against it" '[[ -f $plant/spoolss.dll.loaded ]]'
rm -f "$plant/spoolss.dll.loaded"
out=$(probe_in_plant run '#32770' kill 'C:\planted\inkwarden.exe' /p doc.txt)
check "inkwarden.exe started from that folder opens the Print dialog and does not load the planted DLL" \
    'grep -qx "window #32770" <<<"$out" && [[ ! -e $plant/spoolss.dll.loaded ]]'
wineserver -k 2>/dev/null

finish
