#!/bin/bash
# Every page of the installer and of the uninstaller, in English and Japanese at 96 and 144 dpi, clicked
# through in a copy of a fresh Wine prefix. The pages that install and remove files are held by a running
# copy of the install, so that they stay up with their message box. Each page and box is measured from
# inside the installer with the "text fits" rule of the program's own dialogs (tests/gui/text_fit.h: every
# text in its control's font, every control inside its window) and captured:
#   build/test-results/installer-pages/LANGUAGE-DPI/{setup,uninstall}/NN.png and NN.txt (the measurement)
# Needs make dist and make mingw. Prints "N passed, N failed" last.
set -uo pipefail
source "$(cd "$(dirname "$0")/../release" && pwd)/release_support.sh"
require_release
base=$root/build/wineprefix-pages-base
trap 'wineserver -k 2>/dev/null; rm -rf "$base" "$root/build/wineprefix-pages"' EXIT
shots=$root/build/test-results/installer-pages
rm -rf "$shots"
installer_w=$(winepath -w "$dist/$setup")
make_fresh_prefix "$base"

# The measurements of one run: a line per page or box with its counts, the overflows themselves below it.
summarize() {
    local report name measured overflows
    for report in "$1"/*.txt; do
        name=$(basename "$report" .txt)
        measured=$(grep -c '^measured ' "$report")
        overflows=$(grep -c '^overflow ' "$report")
        echo "  $name: $measured texts measured, $overflows overflowing ($(grep -m1 "^shot $name " "$2" | cut -d' ' -f3-))"
        grep '^overflow ' "$report" | sed 's/^/    /'
    done
}
# shown OUTPUT FOLDER PAGES BOXES: the run clicked through PAGES pages and BOXES boxes, ended with 0, and
# every one of them has a capture and a measurement of at least the default button.
shown() {
    local out=$1 dir=$2 pages=$3 boxes=$4 report
    [[ $(grep -c '^page ' <<<"$out") -eq $pages && $(grep -c '^box ' <<<"$out") -eq $boxes ]] || return 1
    grep -qx 'exit 0' <<<"$out" || return 1
    [[ $(ls "$dir"/*.png 2>/dev/null | wc -l) -eq $((pages + boxes)) ]] || return 1
    for report in "$dir"/*.txt; do grep -q '^measured .*: [0-9-]* "' "$report" || return 1; done
}
fits() { ! grep -q '^overflow ' "$1"/*.txt; }

for language in en ja; do
    locale=C.UTF-8
    [[ $language == ja ]] && locale=ja_JP.UTF-8
    for dpi in 96 144; do
        use_fresh_copy "$base" "$root/build/wineprefix-pages"
        wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
        install_marlett || echo "no Marlett font (fonts-wine): the caption buttons show letters"
        # Readable captions and message boxes: the fonts the Japanese interface asks for, as on Windows.
        [[ $language == ja ]] && map_japanese_fonts
        run_setup /S
        target="$(win_var LOCALAPPDATA)\\Programs\\Inkwarden"
        # The running copy's window out of the installer's way.
        for value in "iWindowPosX 900" "iWindowPosY 0" "iWindowPosDX 300" "iWindowPosDY 200"; do
            set -- $value
            wine reg add "$settings_key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1
        done
        dir=$shots/$language-$dpi
        mkdir -p "$dir/setup" "$dir/uninstall"
        for part in setup uninstall; do
            LANG=$locale LC_ALL=$locale wine "$target\\inkwarden.exe" >/dev/null 2>&1 &
            probe wait Penwick
            if [[ $part == setup ]]; then
                line="\"$installer_w\""
            else
                line=$(reg_value "HKCU\\$uninstall_key" UninstallString)
            fi
            LANG=$locale LC_ALL=$locale probe drive --retry-closing Penwick --shoot "$(winepath -w "$dir/$part")" \
                "$line" >"$dir/$part/run.log"
            for bmp in "$dir/$part"/*.bmp; do
                [[ -f $bmp ]] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
            done
        done
        timeout 60 wineserver -w
        echo "$language, $dpi dpi:"
        summarize "$dir/setup" "$dir/setup/run.log"
        summarize "$dir/uninstall" "$dir/uninstall/run.log"
        check "$language $dpi dpi: the installer shows its welcome, users, folder, files (held by the running copy's box) and finish pages" \
            'shown "$(cat "$dir/setup/run.log")" "$dir/setup" 4 1'
        check "$language $dpi dpi: every text on the installer's pages and in its box fits" 'fits "$dir/setup"'
        check "$language $dpi dpi: the uninstaller shows its confirmation and its files page (held by the box)" \
            'shown "$(cat "$dir/uninstall/run.log")" "$dir/uninstall" 2 1'
        check "$language $dpi dpi: every text on the uninstaller's pages and in its box fits" 'fits "$dir/uninstall"'
        if [[ $language == ja ]]; then
            # Half-width katakana (U+FF61-U+FF9F) on a button is what a text squeezed to fit looks like.
            check "Japanese $dpi dpi: no text is written in half-width katakana" \
                '! grep -h "^measured " "$dir"/*/*.txt | LC_ALL=C.UTF-8 grep -qP "[\x{FF61}-\x{FF9F}]"'
        fi
    done
done

finish
