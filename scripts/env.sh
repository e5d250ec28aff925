# Sourced by the project's scripts: where things live and how Wine is run.
INKWARDEN_ROOT=${INKWARDEN_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=${WINEPREFIX:-$INKWARDEN_ROOT/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko offers; no winemenubuilder, which turns every shortcut the shell writes (the recent
# documents among them) into a desktop menu entry, and waits on one whose file is already gone.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}

# Copies the project's prefix (WINEPREFIX) to DEST with the user's LogPixels set to DPI, for a run at
# another display scale: a copy takes a second, a new prefix forty. The registry is written out first.
copy_prefix_at_dpi() {
    local dest=$1 dpi=$2
    timeout 120 wineserver -w || true
    rm -rf "$dest"
    cp -a "$WINEPREFIX" "$dest" || return 1
    WINEPREFIX=$dest wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
}

# A Japanese interface asks Wine for "MS UI Gothic" and its kin, which Debian does not have: map them once per
# prefix (WINEPREFIX) to the IPA Gothic fonts so that menus and dialogs show Japanese text rather than boxes.
map_japanese_fonts() {
    local marker=$WINEPREFIX/.inkwarden-japanese-fonts
    [[ -f $WINEPREFIX/system.reg && ! -f $marker ]] || return 0
    local regfile
    regfile=$(mktemp --suffix=.reg)
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n"MS UI Gothic"="IPAPGothic"\n"MS Gothic"="IPAGothic"\n"MS PGothic"="IPAPGothic"\n' >"$regfile"
    wine regedit "$(winepath -w "$regfile")" >/dev/null 2>&1 && touch "$marker"
    rm -f "$regfile"
}

# Takes map_japanese_fonts back in the prefix (WINEPREFIX): the tests measure text in the fonts the platform
# picks by itself.
unmap_japanese_fonts() {
    local marker=$WINEPREFIX/.inkwarden-japanese-fonts
    [[ -f $marker ]] || return 0
    wine reg delete 'HKCU\Software\Wine\Fonts\Replacements' /f >/dev/null 2>&1
    rm -f "$marker"
}

# Wine draws the caption buttons with its Marlett font, which this Wine does not load from its data folder
# (fonts-wine): copy it into the prefix (WINEPREFIX), where any Wine finds it.
install_marlett() {
    local from
    for from in /usr/share/wine/fonts "$(dirname "$(command -v wine)")/../share/wine/fonts"; do
        if [[ -f $from/marlett.ttf && -d $WINEPREFIX/drive_c/windows/Fonts ]]; then
            cp "$from/marlett.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
            return
        fi
    done
    return 1
}

# The spooler and cups-pdf's output folder belong to the machine, not to a checkout: a script that prints
# holds this lock until it ends, so two checkouts testing at once never see each other's jobs.
# Whatever it runs knows the lock is held (INKWARDEN_SPOOLER_HELD) and does not wait for it again.
spooler_lock=${TMPDIR:-/tmp}/inkwarden-spooler.lock
hold_spooler() {
    exec 9>"$spooler_lock"
    flock 9
    export INKWARDEN_SPOOLER_HELD=1
}
# with_spooler COMMAND...: runs the command under that lock, for as long as it runs (at once when it is held).
with_spooler() {
    if [[ -n ${INKWARDEN_SPOOLER_HELD:-} ]]; then
        "$@"
        return
    fi
    (flock 8 && INKWARDEN_SPOOLER_HELD=1 "$@") 8>"$spooler_lock"
}
