#!/bin/bash
# Takes the screenshots of docs/: the main window with a short document and the Replace dialog, the Replace
# dialog and the Find dialog alone (Find opened on a selected word, which it takes as its search text), and the
# status bar with the text zoomed to 150 %, at 96 and 192 dots per inch, in English and Japanese. Each is taken in a copy of the project's Wine prefix whose user
# LogPixels is that DPI, on a virtual display of the checkout's own (scripts/xvfb.sh run).
#   scripts/screenshots.sh     writes docs/screenshot-{en,ja}-{96,192}.png and docs/statusbar-{en,ja}-{96,192}.png,
#                              docs/replace-{en,ja}-{96,192}.png and docs/find-{en,ja}-{96,192}.png
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
exe=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}/app/inkwarden.exe
if [[ ! -f $exe || ! -f $WINEPREFIX/system.reg ]]; then
    echo "screenshots: $exe is not built or the Wine prefix is missing (make mingw)" >&2
    exit 1
fi
DISPLAY=$("$root/scripts/xvfb.sh" run)
export DISPLAY
base=$WINEPREFIX
work=$root/build/screenshots

# The documents shown: a few lines about the program, in the interface's language.
sample_en='Inkwarden keeps one plain-text document per window.\r\n\r\nFind and Replace work with plain text or with\r\nregular expressions; Cyclic Replace swaps a list of\r\nwords in one pass.\r\n'
sample_ja='Inkwarden は、ウィンドウごとに一つのテキスト文書を編集します。\r\n\r\n検索と置換では、普通の文字列のほかに正規表現も使えます。\r\n巡回置換は、単語の一覧を一度に入れ替えます。\r\n'

# Waits (bounded) until the program shows n visible windows, and prints the last one's id.
wait_windows() {
    local n=$1 ids
    for _ in $(seq 1 200); do
        ids=$(xdotool search --onlyvisible --class inkwarden.exe 2>/dev/null || true)
        if [[ $(echo "$ids" | grep -c .) -ge $n ]]; then
            echo "$ids" | tail -n1
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# crop_window ID FILE: the window alone, its frame and caption included.
crop_window() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

# shoot DPI LANGUAGE
shoot() {
    local dpi=$1 language=$2 locale=C.UTF-8 sample=$sample_en
    [[ $language == ja ]] && locale=ja_JP.UTF-8 && sample=$sample_ja
    local scale=$((dpi / 96))
    WINEPREFIX=$base copy_prefix_at_dpi "$work/$dpi-$language" "$dpi"
    export WINEPREFIX=$work/$dpi-$language
    install_marlett || echo "screenshots: no Marlett font (fonts-wine): the caption buttons show letters" >&2
    [[ $language == ja ]] && map_japanese_fonts
    # The window's place and size, through the program's own settings.
    local value
    for value in "iWindowPosX 0" "iWindowPosY 0" "iWindowPosDX $((560 * scale))" "iWindowPosDY $((380 * scale))"; do
        set -- $value
        wine reg add 'HKCU\Software\Ambervane\Inkwarden' /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1
    done
    printf "$sample" >"$WINEPREFIX/drive_c/sample.txt"

    LANG=$locale LC_ALL=$locale wine "$exe" 'C:\sample.txt' >/dev/null 2>&1 &
    local main dialog step
    main=$(wait_windows 1) || { echo "screenshots: no window at $dpi dpi ($language)" >&2; return 1; }
    sleep 1
    xdotool windowfocus "$main" 2>/dev/null || true
    xdotool key ctrl+h
    dialog=$(wait_windows 2) || { echo "screenshots: no Replace dialog at $dpi dpi ($language)" >&2; return 1; }
    # Moved off the text; without a window manager only the picture needs it.
    xdotool windowmove "$dialog" $((100 * scale)) $((150 * scale))
    sleep 1
    local right=0 bottom=0 id
    for id in $main $dialog; do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        ((X + WIDTH > right)) && right=$((X + WIDTH))
        ((Y + HEIGHT > bottom)) && bottom=$((Y + HEIGHT))
    done
    import -window root -crop "${right}x${bottom}+0+0" +repage "$root/docs/screenshot-$language-$dpi.png"
    crop_window "$dialog" "$root/docs/replace-$language-$dpi.png"
    # The Find dialog, opened on the selected first word of the text (both samples start with "Inkwarden").
    xdotool key Escape
    sleep 0.5
    xdotool windowfocus "$main" 2>/dev/null || true
    xdotool key ctrl+Home
    for step in 1 2 3 4 5 6 7 8 9; do
        xdotool key shift+Right
    done
    xdotool key ctrl+f
    dialog=$(wait_windows 2) || { echo "screenshots: no Find dialog at $dpi dpi ($language)" >&2; return 1; }
    sleep 1
    crop_window "$dialog" "$root/docs/find-$language-$dpi.png"
    xdotool key Escape
    sleep 0.5
    xdotool windowfocus "$main" 2>/dev/null || true
    xdotool key ctrl+Home
    # The status bar with the zoom part: the Replace dialog closed and the text zoomed to 150 % with Ctrl+=.
    xdotool key Escape
    sleep 0.5
    xdotool windowfocus "$main" 2>/dev/null || true
    for step in 1 2 3 4 5; do
        xdotool key ctrl+equal
        sleep 0.2
    done
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$main")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$root/docs/statusbar-$language-$dpi.png"
    wineserver -k || true
    rm -rf "$WINEPREFIX"
    echo "docs/screenshot-$language-$dpi.png docs/statusbar-$language-$dpi.png" \
        "docs/replace-$language-$dpi.png docs/find-$language-$dpi.png"
}

mkdir -p "$work"
for dpi in 96 192; do
    for language in en ja; do
        shoot "$dpi" "$language"
    done
done
rmdir "$work" 2>/dev/null || true
