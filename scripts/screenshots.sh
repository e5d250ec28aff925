#!/bin/bash
# Takes the screenshots of docs/: README's first picture (the main window with a short document, English, 96
# dots per inch), the main window with the Replace dialog, the Replace dialog and the Find dialog alone (Find
# opened on a selected word, which it takes as its search text), and the status bar with the text zoomed to
# 150 %, at 96 and 192 dots per inch, in English and Japanese. Each run of the program is in a copy of the project's
# Wine prefix whose user LogPixels is that DPI, on a virtual display of the checkout's own (scripts/xvfb.sh run; a
# check uses DISPLAY when it is set).
#   scripts/screenshots.sh           writes docs/screenshot.png, docs/screenshot-{en,ja}-{96,192}.png,
#                                    docs/statusbar-{en,ja}-{96,192}.png, docs/replace-{en,ja}-{96,192}.png
#                                    and docs/find-{en,ja}-{96,192}.png
#   scripts/screenshots.sh --check   takes no pictures: tells for each whether it still shows what the script
#                                    would take now ("current" or "stale"), and ends non-zero when one is stale
# Every picture carries, as its PNG comment, a fingerprint of what it shows: the scene (its name, language,
# DPI, window size and steps), the program's icon, and the windows as the program made them, read from inside
# it (classes, ids, texts, status-bar parts, menus). The pixels themselves are not compared: they follow the
# fonts and metrics of the system that takes them, which differ between Debian releases. After a change to
# what the windows show, running this script again is the one step that makes the pictures current.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/env.sh"
mode=shoot
[[ ${1:-} == --check ]] && mode=check
mingw=${INKWARDEN_MINGW_BUILD:-$root/build/mingw}
exe=$mingw/app/inkwarden.exe
probe=$mingw/tests/release/inkwarden_release_probe.exe
if [[ ! -f $exe || ! -f $probe || ! -f $WINEPREFIX/system.reg ]]; then
    echo "screenshots: $exe or $probe is not built or the Wine prefix is missing (make mingw)" >&2
    exit 1
fi
# A check runs among the tests, on their display when they have one.
if [[ $mode == check && -n ${DISPLAY:-} ]]; then
    :
else
    DISPLAY=$("$root/scripts/xvfb.sh" run)
fi
export DISPLAY
base=$WINEPREFIX
work=$root/build/screenshots
icon_sum=$(sha256sum "$root/resources/inkwarden.ico" | cut -d' ' -f1)
stale=0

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

# picture NAME SCENE CROP: docs/NAME.png of the screen's CROP (an import geometry), showing SCENE (the words
# that say how the script set it up); taken, or in a check compared with the committed picture.
picture() {
    local name=$1 scene=$2 crop=$3
    local description=$work/$name.txt
    wine "$probe" report describe Penwick "$(winepath -w "$description")" >/dev/null 2>&1 ||
        { echo "screenshots: the windows of $name could not be read" >&2; return 1; }
    local fingerprint
    fingerprint="inkwarden-screenshot $( (echo "$name $scene icon $icon_sum"
        tr -d '\r' <"$description") | sha256sum | cut -d' ' -f1)"
    local file=$root/docs/$name.png
    if [[ $mode == check ]]; then
        if [[ $(identify -format '%c' "$file" 2>/dev/null || true) == "$fingerprint" ]]; then
            echo "current docs/$name.png"
        else
            echo "stale docs/$name.png: it shows other windows than the script takes now (run scripts/screenshots.sh); what the script sees: build/screenshots/$name.txt"
            stale=$((stale + 1))
        fi
    else
        # No time chunks: the same pixels give the same file.
        import -window root -crop "$crop" +repage -set comment "$fingerprint" -define png:exclude-chunk=date,time \
            "$file"
        rm -f "$description"
        echo "docs/$name.png"
    fi
}

# window_crop ID: the import geometry of that window alone, its frame and caption included.
window_crop() {
    local WINDOW X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# run DPI LANGUAGE WIDTH HEIGHT KIND: the program with the sample document in a window of WIDTH x HEIGHT
# pixels at 96 dpi (scaled to DPI). KIND "window": README's picture of the window alone; "replace": the
# window with the Replace dialog, that dialog alone, the Find dialog opened on the selected first word, then
# the status bar with the text zoomed to 150 %.
run() {
    local dpi=$1 language=$2 width=$3 height=$4 kind=$5
    local locale=C.UTF-8 sample=$sample_en
    [[ $language == ja ]] && locale=ja_JP.UTF-8 && sample=$sample_ja
    local scale=$((dpi / 96))
    local scene="$language $dpi ${width}x$height"
    WINEPREFIX=$base copy_prefix_at_dpi "$work/$language-$dpi" "$dpi"
    export WINEPREFIX=$work/$language-$dpi
    install_marlett || echo "screenshots: no Marlett font (fonts-wine): the caption buttons show letters" >&2
    [[ $language == ja ]] && map_japanese_fonts
    # The window's place and size, through the program's own settings.
    local value
    for value in "iWindowPosX 0" "iWindowPosY 0" "iWindowPosDX $((width * scale))" "iWindowPosDY $((height * scale))"; do
        set -- $value
        wine reg add 'HKCU\Software\Ambervane\Inkwarden' /v "$1" /t REG_DWORD /d "$2" /f >/dev/null 2>&1
    done
    printf "$sample" >"$WINEPREFIX/drive_c/sample.txt"

    LANG=$locale LC_ALL=$locale wine "$exe" 'C:\sample.txt' >/dev/null 2>&1 &
    local main dialog step
    main=$(wait_windows 1) || { echo "screenshots: no window at $dpi dpi ($language)" >&2; return 1; }
    sleep 1
    local X Y WIDTH HEIGHT
    if [[ $kind == window ]]; then
        eval "$(xdotool getwindowgeometry --shell "$main")"
        picture screenshot "$scene window" "$((X + WIDTH))x$((Y + HEIGHT))+0+0"
    else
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
        picture "screenshot-$language-$dpi" "$scene replace" "${right}x${bottom}+0+0"
        picture "replace-$language-$dpi" "$scene replace dialog" "$(window_crop "$dialog")"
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
        picture "find-$language-$dpi" "$scene find on a selected word" "$(window_crop "$dialog")"
        xdotool key Escape
        sleep 0.5
        xdotool windowfocus "$main" 2>/dev/null || true
        xdotool key ctrl+Home
        # The status bar with the zoom part: the Find dialog closed and the text zoomed to 150 % with Ctrl+=.
        xdotool key Escape
        sleep 0.5
        xdotool windowfocus "$main" 2>/dev/null || true
        for step in 1 2 3 4 5; do
            xdotool key ctrl+equal
            sleep 0.2
        done
        sleep 1
        eval "$(xdotool getwindowgeometry --shell "$main")"
        picture "statusbar-$language-$dpi" "$scene zoom 5" "${WIDTH}x${HEIGHT}+${X}+${Y}"
    fi
    wineserver -k || true
    rm -rf "$WINEPREFIX"
}

mkdir -p "$work"
run 96 en 640 420 window
for dpi in 96 192; do
    for language in en ja; do
        run "$dpi" "$language" 560 380 replace
    done
done
rmdir "$work" 2>/dev/null || true
[[ $stale -eq 0 ]]
