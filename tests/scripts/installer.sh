#!/bin/bash
# The installer and uninstaller as deployment tools, package managers and Explorer use them, each part in a
# copy of a Wine prefix made fresh for this run: the uninstall entry's strings waited for with their real
# result, installing into another folder, which copies of the program block, and "Open with". Needs
# make dist and make mingw. Prints "N passed, N failed" last.
set -uo pipefail
source "$(cd "$(dirname "$0")/../release" && pwd)/release_support.sh"
require_release
tmp=$(mktemp -d /tmp/inkwarden-installer.XXXXXX)
base=$root/build/wineprefix-installer-base
trap 'wineserver -k 2>/dev/null; rm -rf "$tmp" "$base" "$root/build/wineprefix-installer"' EXIT
unpacked=$tmp/zip
unzip -q "$dist/$zip" -d "$unpacked"

make_fresh_prefix "$base"
fresh() { use_fresh_copy "$base" "$root/build/wineprefix-installer"; }
fresh
target="$(win_var LOCALAPPDATA)\\Programs\\Inkwarden"
folder=$(winepath -u "$target" 2>/dev/null)
custom='C:\Tools\Ink Warden'
custom_folder=$(winepath -u "$custom" 2>/dev/null)
shortcut=$(winepath -u "$(win_var APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\Inkwarden.lnk" 2>/dev/null)
installer_w=$(winepath -w "$dist/$setup")
entry="HKCU\\$uninstall_key"

# /D= takes the rest of the command line, spaces and all: the probe passes it on as it stands.
setup_into() { probe exec "$installer_w" /S "/D=$1" >/dev/null; }
start_program() {
    wine "$1" >/dev/null 2>&1 &
    program=$!
    probe wait Penwick
}
stop_program() {
    probe close Penwick
    wait "$program"
}
# The uninstaller leaves its own file for a copy of it to remove once it has ended; the rest must be gone
# when it ends. The copy may take the file and the folder at any moment, also while they are looked at: a
# folder that is gone, or empty, is as good as one that holds only the uninstaller.
only_uninstaller_left() {
    local left
    left=$(ls -A "$1" 2>/dev/null) || [[ ! -e $1 ]] || return 1
    [[ -z $left || $left == uninstall.exe ]]
}
# The wineserver outlives every process of the prefix: bounded, since a test of a broken build may leave
# an installer waiting for a click.
settle() { timeout 60 wineserver -w; }

# ---- 1. The uninstall entry's strings end when the uninstall has ended, with its result ----
run_setup /S
quiet=$(reg_value "$entry" QuietUninstallString)
uninstall=$(reg_value "$entry" UninstallString)
start_program "$target\\inkwarden.exe"
probe command "$quiet" >/dev/null
rc=$?
check "program running: the QuietUninstallString, as written in the entry, ends non-zero ($rc) and removes nothing" \
    '[[ $rc -ne 0 ]] && same_as_zip "$folder" && has_key "$entry" && [[ -f $shortcut ]]'
out=$(probe drive "$uninstall")
rc=$?
check "program running: the UninstallString, clicked through, says so, ends non-zero ($rc) and removes nothing" \
    '[[ $rc -ne 0 ]] && grep -qF "box Inkwarden is running from $target." <<<"$out" && same_as_zip "$folder" &&
        has_key "$entry"'
stop_program

probe command "$quiet" >/dev/null
rc=$?
check "the QuietUninstallString ends with 0 ($rc) once the entry, the shortcut and the program's files are gone" \
    '[[ $rc -eq 0 ]] && ! has_key "$entry" && [[ ! -e $shortcut ]] && only_uninstaller_left "$folder"'
settle
check "the uninstaller's own file and the folder go as it ends" '[[ ! -e $folder ]]'

run_setup /S
out=$(probe drive "$uninstall")
rc=$?
check "the UninstallString, clicked through, ends with 0 ($rc) once the entry and the program's files are gone" \
    '[[ $rc -eq 0 ]] && grep -q "^page Uninstall Inkwarden$" <<<"$out" && ! has_key "$entry" &&
        only_uninstaller_left "$folder"'
settle
check "...and the folder goes as it ends" '[[ ! -e $folder ]]'

# ---- 2. Installing into another folder removes the earlier install first ----
fresh
wine reg add "$settings_key" /v fWrap /t REG_DWORD /d 1 /f >/dev/null 2>&1
run_setup /S
echo "my notes" >"$folder/notes.txt"
setup_into "$custom"
rc=$?
check "/D= another folder ends with 0 ($rc): the earlier install is removed (the user's file stays), the new one is whole" \
    '[[ $rc -eq 0 && $(ls -A "$folder") == notes.txt ]] && same_as_zip "$custom_folder" &&
        [[ $(reg_value "$entry" InstallLocation) == "$custom" ]]'
check "the settings are kept and the shortcut starts the new install" \
    '[[ $(reg_value "$settings_key" fWrap) == 0x1 ]] && strings -a -el "$shortcut" | grep -qF "$custom\\inkwarden.exe"'
setup_into "$target"
rc=$?
check "and back (/D= the first folder) ends with 0 ($rc): the other folder is gone, the first is whole again" \
    '[[ $rc -eq 0 && ! -e $custom_folder ]] && same_as_zip "$folder" notes.txt &&
        [[ $(reg_value "$entry" InstallLocation) == "$target" ]]'

# The earlier install cannot be removed: nothing changes, and the installer says why. The folder asked for
# lies in one that does not exist either: neither is left behind.
elsewhere='C:\Elsewhere\Inkwarden'
elsewhere_parent=$(winepath -u 'C:\Elsewhere' 2>/dev/null)
unchanged() {
    same_as_zip "$folder" notes.txt && [[ ! -e $elsewhere_parent ]] &&
        [[ $(reg_value "$entry" InstallLocation) == "$target" ]] && [[ -f $shortcut ]]
}
start_program "$target\\inkwarden.exe"
setup_into "$elsewhere"
rc=$?
check "the earlier install's program running: /D= another folder ends non-zero ($rc) and changes nothing" \
    '[[ $rc -ne 0 ]] && unchanged'
out=$(probe drive "\"$installer_w\" /D=$elsewhere")
rc=$?
check "...and the installer's pages say that it runs from the earlier folder ($rc)" \
    '[[ $rc -ne 0 ]] && grep -qF "box Inkwarden is running from $target." <<<"$out" && unchanged'
stop_program
wine "$probe_exe" hold "$target\\README.txt" 'C:\held' >/dev/null 2>&1 &
holder=$!
for _ in $(seq 1 100); do [[ -e $WINEPREFIX/drive_c/held ]] && break; sleep 0.1; done
setup_into "$elsewhere"
rc=$?
check "a file of the earlier install in use: /D= another folder ends non-zero ($rc) and changes nothing" \
    '[[ $rc -ne 0 ]] && unchanged'
out=$(probe drive "\"$installer_w\" /D=$elsewhere")
rc=$?
check "...and the installer's pages say that the earlier install could not be removed ($rc)" \
    '[[ $rc -ne 0 ]] && grep -qF "box The earlier install of Inkwarden in $target could not be removed" <<<"$out" && unchanged'
# The same file in use when installing over the install itself: the files that could be put in place go back
# too, and the installer says so.
run_setup /S
rc=$?
check "a file of the install in use: installing over it ends non-zero ($rc) and leaves it as it was" \
    '[[ $rc -ne 0 ]] && unchanged'
out=$(probe drive "\"$installer_w\" /D=$target")
rc=$?
check "...and the installer's pages say that its files could not be replaced ($rc)" \
    '[[ $rc -ne 0 ]] && grep -qF "box The files in $target could not be replaced." <<<"$out" && unchanged'
rm -f "$WINEPREFIX/drive_c/held"
wait "$holder"

# ---- 4. Only a running copy of this install blocks it; other copies are left alone ----
fresh
mkdir -p "$WINEPREFIX/drive_c/Portable"
cp "$unpacked"/* "$WINEPREFIX/drive_c/Portable/"
start_program 'C:\Portable\inkwarden.exe'
run_setup /S
rc=$?
check "a portable copy running: the silent install ends with 0 ($rc) and installs" '[[ $rc -eq 0 ]] && same_as_zip "$folder"'
run_setup /S
rc=$?
check "a portable copy running: installing over the install ends with 0 ($rc)" '[[ $rc -eq 0 ]] && same_as_zip "$folder"'
probe command "$(reg_value "$entry" QuietUninstallString)" >/dev/null
rc=$?
check "a portable copy running: the uninstall ends with 0 ($rc) and removes the install" \
    '[[ $rc -eq 0 ]] && ! has_key "$entry" && only_uninstaller_left "$folder"'
check "the portable copy is left alone: still running, its files as unpacked" \
    'kill -0 "$program" 2>/dev/null && probe wait Penwick &&
        (for name in "${files[@]}"; do cmp -s "$unpacked/$name" "$WINEPREFIX/drive_c/Portable/$name" || exit 1; done)'
stop_program

# The install's own program started through a link to its folder is still the install's program.
run_setup /S
ln -s "$folder" "$WINEPREFIX/drive_c/Linked"
start_program 'C:\Linked\inkwarden.exe'
run_setup /S
rc=$?
check "the install's program started through a link: the silent install ends non-zero ($rc), changes nothing" \
    '[[ $rc -ne 0 ]] && same_as_zip "$folder"'
probe command "$(reg_value "$entry" QuietUninstallString)" >/dev/null
rc=$?
check "the install's program started through a link: the uninstall ends non-zero ($rc), removes nothing" \
    '[[ $rc -ne 0 ]] && same_as_zip "$folder" && has_key "$entry"'
stop_program

# ---- 5. "Open with" ----
types=(.txt .log .ini .inf .cfg .conf .csv .tsv .md .xml .json .yml .yaml .toml .reg .nfo)
fresh
# Another program's entry for .log, which must stay as it is.
wine reg add 'HKCU\Software\Classes\.log\OpenWithProgids' /v Other.log /t REG_NONE /f >/dev/null 2>&1
export_keys() { # export_keys FILE KEY...: the keys as reg export writes them, absent keys as nothing
    local out=$1 key part
    shift
    : >"$out"
    for key in "$@"; do
        part=$tmp/part.reg
        rm -f "$part"
        wine reg export "$key" "$(winepath -w "$part")" /y >/dev/null 2>&1 && iconv -f UTF-16LE -t UTF-8 "$part" >>"$out"
    done
}
watched=('HKCU\Software\Classes' 'HKCU\Software\Microsoft\Windows\CurrentVersion\App Paths')
export_keys "$tmp/before.reg" "${watched[@]}"
run_setup /S
classes='HKCU\Software\Classes'
app="$classes\\Applications\\inkwarden.exe"
command="\"$target\\inkwarden.exe\" \"%1\""
check "the application's key: its name, its open command and every supported type" \
    '[[ $(reg_value "$app" FriendlyAppName) == Inkwarden && $(reg_default "$app\\shell\\open\\command") == "$command" ]] &&
        listed=$(wine reg query "$app\\SupportedTypes" 2>/dev/null | tr -d "\r") &&
        (for t in "${types[@]}"; do grep -q "^ *\\$t *REG_SZ" <<<"$listed" || exit 1; done)'
check "every type lists the ProgID Inkwarden.txt under OpenWithProgids, and .log still lists the other program's" \
    '(for t in "${types[@]}"; do
        [[ $(wine reg query "$classes\\$t\\OpenWithProgids" /v Inkwarden.txt 2>/dev/null | tr -d "\r") == *REG_NONE* ]] || exit 1
    done) && wine reg query "$classes\\.log\\OpenWithProgids" /v Other.log >/dev/null 2>&1'
check "the ProgID has the program's icon and open command, and App Paths names the program" \
    '[[ $(reg_default "$classes\\Inkwarden.txt\\DefaultIcon") == "$target\\inkwarden.exe,0" &&
        $(reg_default "$classes\\Inkwarden.txt\\shell\\open\\command") == "$command" &&
        $(reg_default "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\inkwarden.exe") == "$target\\inkwarden.exe" ]]'
check "no file type's default is taken, and nothing is written for all users" \
    '(for t in "${types[@]}"; do [[ -z $(reg_default "$classes\\$t") ]] || exit 1; done) &&
        ! has_key "HKLM\\Software\\Classes\\Inkwarden.txt" && ! has_key "HKLM\\Software\\Classes\\Applications\\inkwarden.exe"'
# Wine's shell reads the classes of the machine only (HKCU\Software\Classes is not merged into HKCR), so for
# this user's install the registered command is run as the shell would run it.
printf 'opened through the registration\r\n' >"$WINEPREFIX/drive_c/doc.txt"
registered=$(reg_default "$classes\\Inkwarden.txt\\shell\\open\\command")
registered_exe=${registered#\"}
registered_exe=${registered_exe%%\"*}
out=$(probe run Penwick close "$registered_exe" '"C:\doc.txt"')
check "the ProgID's command opens the file in the installed program" \
    'grep -qx "text doc.txt - Inkwarden" <<<"$out" && grep -qx "exit 0" <<<"$out"'
probe command "$(reg_value "$entry" QuietUninstallString)" >/dev/null
settle
export_keys "$tmp/after.reg" "${watched[@]}"
check "the uninstall removes exactly these keys: this user's classes and App Paths are as before the install" \
    'diff "$tmp/before.reg" "$tmp/after.reg" >/dev/null || { diff "$tmp/before.reg" "$tmp/after.reg" | head -n 20; false; }'

# For all users the keys are the machine's, which Wine's shell reads: a file opens through the ProgID (what
# "Open with" does with an OpenWithProgids entry), through the application's key and through App Paths
# (what `start inkwarden` and Run do).
machine_keys=('HKLM\Software\Classes\Applications' 'HKLM\Software\Classes\Inkwarden.txt'
    'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths')
for t in "${types[@]}"; do machine_keys+=("HKLM\\Software\\Classes\\$t"); done
export_keys "$tmp/machine-before.reg" "${machine_keys[@]}"
run_setup /S /ALLUSERS
program_files=$(win_var ProgramFiles)\\Inkwarden
for way in "open-with Inkwarden.txt" "open-with Applications\\inkwarden.exe" "app-path inkwarden.exe"; do
    read -r verb name <<<"$way"
    out=$(probe "$verb" "$name" 'C:\doc.txt')
    check "all users: the shell opens a file through $verb $name in the installed program" \
        'grep -qx "window doc.txt - Inkwarden" <<<"$out" && grep -qxF "program $program_files\\inkwarden.exe" <<<"$out"'
done
check "all users: nothing is written for this user" '! has_key "$classes\\Inkwarden.txt" && ! has_key "$app"'
wine "$program_files\\uninstall.exe" /S >/dev/null 2>&1
settle
export_keys "$tmp/machine-after.reg" "${machine_keys[@]}"
check "all users: the uninstall leaves the machine's keys as they were" \
    'diff "$tmp/machine-before.reg" "$tmp/machine-after.reg" >/dev/null ||
        { diff "$tmp/machine-before.reg" "$tmp/machine-after.reg" | head -n 20; false; }'

finish
