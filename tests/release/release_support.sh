# Sourced by the release tests (tests/scripts/release.sh, installer.sh, installer_pages.sh): where the
# release and the probe are, the counting of checks (tests/support/counting.sh, with a check of shell code),
# fresh Wine prefixes, and reading the registry.
# INKWARDEN_DIST names another folder holding a release to test (default: dist/).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}
probe_exe=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/tests/release/inkwarden_release_probe.exe
dist=${INKWARDEN_DIST:-$root/dist}
version=$(sed -n 's/^project(Inkwarden VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
zip=inkwarden-$version-win32.zip
setup=inkwarden-$version-setup.exe
files=(inkwarden.exe README.txt README_ja.txt LICENSE.txt THIRD-PARTY.txt)
uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Inkwarden'
settings_key='HKCU\Software\Ambervane\Inkwarden'
# check DESCRIPTION CONDITION: here the condition is shell code, run here.
check() { if eval "$2"; then pass "$1"; else fail "$1"; fi; }

# Says why nothing can be tested when the release or the probe is missing, and ends the script.
require_release() {
    if [[ ! -f $dist/$zip || ! -f $dist/$setup || ! -f $probe_exe ]]; then
        fail "the release ($dist/$zip, $dist/$setup) or the probe ($probe_exe) is missing: make dist, make mingw"
        finish
    fi
}

probe() { wine "$probe_exe" "$@" 2>/dev/null | tr -d '\r'; }
run_setup() { wine "$dist/$setup" "$@" >/dev/null 2>&1; }
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
reg_default() { # empty when the key has no default value
    wine reg query "$1" /ve 2>/dev/null | tr -d '\r' | sed -n 's/^ *(Default) *REG_[A-Z_]* *//p' | grep -vx '(value not set)'
}
has_key() { wine reg query "$1" >/dev/null 2>&1; }
# A Windows environment variable of the prefix, e.g. win_var LOCALAPPDATA.
win_var() { wine cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }

# Makes a new Wine prefix in FOLDER (about ten seconds): windows without a window manager's frames, as
# the other tests have them.
make_fresh_prefix() {
    rm -rf "$1"
    mkdir -p "$1"
    WINEPREFIX=$1 wineboot -i >/dev/null 2>&1
    WINEPREFIX=$1 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    WINEPREFIX=$1 wineserver -w
}

# Uses a copy of the fresh prefix BASE as WINEPREFIX: a copy takes a second, a new prefix ten.
use_fresh_copy() {
    local base=$1 dest=$2
    [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]] && { wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; }
    rm -rf "$dest"
    cp -a "$base" "$dest"
    export WINEPREFIX=$dest
}

# same_as_zip FOLDER [EXTRA...]: the zip's files (unpacked in $unpacked) byte for byte, and besides them only
# the uninstaller and EXTRA...
same_as_zip() {
    local dir=$1 name
    shift
    for name in "${files[@]}"; do cmp -s "$unpacked/$name" "$dir/$name" || return 1; done
    [[ $(ls -A "$dir" | sort | tr '\n' ' ') == $(printf '%s\n' "${files[@]}" uninstall.exe "$@" | sort | tr '\n' ' ') ]]
}
