#!/bin/bash
# Printing on the real spooler: the GUI test program prints to the cups-pdf printer "PDF" (tests that run
# only with INKWARDEN_PRINT_TESTS set), and the PDFs it leaves are read back with pdfinfo and pdftotext.
# Also: cancel at 100 random moments, a queue that rejects jobs, and nothing left in the spooler.
# Prints "N passed, N failed" last.
#   INKWARDEN_BUILD  the MinGW build folder (default build/mingw)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
source "$root/scripts/env.sh"
source "$root/tests/support/counting.sh"
build=${INKWARDEN_BUILD:-$root/build/mingw}
program=$build/tests/inkwarden_gui_tests.exe

if [[ ! -f $program ]]; then
    fail "no GUI test program at $program"
    finish
fi
hold_spooler
if ! "$root/scripts/cups.sh"; then
    fail "the print spooler could not be made ready"
    finish
fi
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

out=$("$root/scripts/cups.sh" --output-folder)
mkdir -p "$out"
rm -f "$out"/ink-*.pdf

work=$(mktemp -d)
trap 'rm -rf "$work"; cupsaccept PDF 2>/dev/null' EXIT
expect=$work/expect.txt
: >"$expect"

# run_gui NAME FILTER [ENV...]: one run of the GUI test program; its test counts join ours.
run_gui() {
    local name=$1 filter=$2
    shift 2
    local xml=$work/$name.xml
    env "$@" INKWARDEN_PRINT_TESTS=1 INKWARDEN_PRINT_EXPECT="$(winepath -w "$expect")" \
        timeout --kill-after=10 600 wine "$program" --gtest_filter="$filter" \
        --gtest_output="xml:$(winepath -w "$xml")" >"$work/$name.log" 2>&1
    local rc=$?
    grep -E 'cancel trials' "$work/$name.log"
    count_gtest_run "$name" "$xml" "$work/$name.log" $rc skips-allowed
}

# The PDF of a printed document: cups-pdf names it after the job's title. Waits (bounded) for it.
pdf_of() {
    local title=$1 file
    for _ in $(seq 1 300); do
        file=$(ls -t "$out/$title"*.pdf 2>/dev/null | head -n1)
        if [[ -n $file ]] && pdfinfo "$file" >/dev/null 2>&1; then
            echo "$file"
            return 0
        fi
        sleep 0.2
    done
    return 1
}
pages_of() { pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages:[[:space:]]*//p'; }
# pdftotext reads the printer driver's hyphen as a soft hyphen (U+00AD): give it back as "-".
pdf_text() { pdftotext -layout "$@" - 2>/dev/null | sed 's/\xc2\xad/-/g'; }
page_text() { pdf_text -f "$2" -l "$2" "$1"; }
expected() { tr -d '\r' <"$expect" | sed -n "s/^$1 .*$2=\([^ ]*\).*/\1/p" | tail -n1; }
# The body lines of a page: its text without the header and footer lines (first and last non-empty).
body_of() { page_text "$1" "$2" | sed '/^[[:space:]]*$/d' | sed '1d;$d'; }
# yMin of the first word "Line" on page 1, in points from the top.
first_line_top() {
    pdftotext -bbox -f 1 -l 1 "$1" - 2>/dev/null | grep -m1 '>Line<' | sed 's/.*yMin="\([0-9.]*\)".*/\1/'
}

# ---- Jobs that succeed ----
run_gui jobs 'PrintTest.Pdf*:PrintTest.EmptyDocument*:PrintTest.Margins*:PrintSwitch.*'

if multi=$(pdf_of ink-multi.txt); then
    n=$(pages_of "$multi")
    check "multi-page: $n pages, the layout made $(expected ink-multi.txt pages)" \
        test "$n" = "$(expected ink-multi.txt pages)"
    for p in $(seq 1 "${n:-0}"); do
        text=$(page_text "$multi" "$p")
        check "multi-page: page $p shows the title in its header" grep -q 'ink-multi\.txt' <<<"$(head -n3 <<<"$text")"
        check "multi-page: page $p shows 'Page $p' in its footer" grep -qx "[[:space:]]*Page $p" <<<"$text"
    done
    check "multi-page: the first body line of page 1" grep -q '^Line 1 of the printed text\.' <<<"$(body_of "$multi" 1)"
else
    fail "no PDF for ink-multi.txt in $out"
fi

if range=$(pdf_of ink-range.txt); then
    check "page range: 2 pages printed" test "$(pages_of "$range")" = 2
    check "page range: first printed page is page 2" grep -qx '[[:space:]]*Page 2' <<<"$(page_text "$range" 1)"
    check "page range: second printed page is page 3" grep -qx '[[:space:]]*Page 3' <<<"$(page_text "$range" 2)"
    if [[ -n ${multi:-} ]]; then
        check "page range: page 2 holds what page 2 of the whole printout holds" \
            test "$(body_of "$range" 1)" = "$(body_of "$multi" 2)"
        check "page range: page 3 holds what page 3 of the whole printout holds" \
            test "$(body_of "$range" 2)" = "$(body_of "$multi" 3)"
    fi
else
    fail "no PDF for ink-range.txt"
fi

if copies=$(pdf_of ink-copies.txt); then
    n=$(pages_of "$copies")
    check "two copies: $n pages, expected $(expected ink-copies.txt pages)" test "$n" = "$(expected ink-copies.txt pages)"
    half=$((${n:-0} / 2))
    for p in $(seq 1 "$half"); do
        check "two copies: page $p of the first copy" grep -qx "[[:space:]]*Page $p" <<<"$(page_text "$copies" "$p")"
        check "two copies: page $p of the second copy" \
            grep -qx "[[:space:]]*Page $p" <<<"$(page_text "$copies" $((p + half)))"
    done
else
    fail "no PDF for ink-copies.txt"
fi

if selection=$(pdf_of ink-selection.txt); then
    text=$(pdf_text "$selection")
    check "selection: the selected lines are printed" grep -q 'INSIDE-ONE' <<<"$text"
    check "selection: the selected lines are printed (2)" grep -q 'INSIDE-TWO' <<<"$text"
    check "selection: nothing outside the selection is printed" bash -c "! grep -q OUTSIDE <<<\"\$1\"" _ "$text"
else
    fail "no PDF for ink-selection.txt"
fi

if whole=$(pdf_of ink-noselection.txt); then
    text=$(pdf_text "$whole")
    check "no selection: the whole text is printed" grep -q 'SECOND-LINE' <<<"$text"
    check "no selection: the whole text is printed (first line)" grep -q 'FIRST-LINE' <<<"$text"
else
    fail "no PDF for ink-noselection.txt"
fi

if nobands=$(pdf_of ink-nobands.txt); then
    text=$(pdf_text "$nobands")
    check "empty templates: no header text" bash -c "! grep -q 'ink-nobands' <<<\"\$1\"" _ "$text"
    check "empty templates: no footer text" bash -c "! grep -q 'Page' <<<\"\$1\"" _ "$text"
    check "empty templates: the body is printed" grep -q 'Line 10 of the printed text' <<<"$text"
    top=$(first_line_top "$nobands")
    # The top margin is 10 mm (28.3 pt); a header band and its gap would push the body below 45 pt.
    check "empty templates: the body starts at the top of the print area (${top:-none} pt)" \
        awk -v y="${top:-999}" 'BEGIN { exit !(y > 20 && y < 40) }'
    if [[ -n ${multi:-} ]]; then
        top=$(first_line_top "$multi")
        check "with a header: the body starts below the band and its gap (${top:-none} pt)" \
            awk -v y="${top:-0}" 'BEGIN { exit !(y > 45 && y < 80) }'
    fi
else
    fail "no PDF for ink-nobands.txt"
fi

if japanese=$(pdf_of ink-japanese.txt); then
    # The driver embeds a Japanese font without a Unicode map, so pdftotext reads no text back: check that
    # the Japanese font carries the page, that the English footer is not there, and that the middle of the
    # footer band holds ink (A4 at 50 dpi is 414 x 585 pixels; the band's text line lies near row 556,
    # between its frame lines).
    check "Japanese: printed with the Japanese font" grep -q 'IPAGothic' <<<"$(pdffonts "$japanese" 2>/dev/null)"
    check "Japanese: no English footer" bash -c "! grep -q 'Page 1' <<<\"\$1\"" _ "$(pdf_text "$japanese")"
    pdftoppm -r 50 -f 1 -l 1 -gray "$japanese" "$work/japanese" 2>/dev/null
    ink=$(convert "$work"/japanese*.pgm -crop 120x8+146+552 +repage -threshold 50% -negate \
        -format '%[fx:mean]' info: 2>/dev/null)
    check "Japanese: the footer band holds the footer text (ink ${ink:-none})" \
        awk -v m="${ink:-0}" 'BEGIN { exit !(m > 0.003) }'
else
    fail "no PDF for ink-japanese.txt"
fi

# Margins that leave no room: printing stopped before the first page, so the spooler made no PDF of it;
# the narrow margins after it printed.
if narrow=$(pdf_of ink-narrow.txt); then
    check "narrow margins: the text is printed" grep -q 'Li' <<<"$(pdf_text "$narrow")"
else
    fail "no PDF for ink-narrow.txt"
fi
check "margins without room: nothing reached the spooler" bash -c "! ls \"\$1\"/ink-noroom.txt*.pdf >/dev/null 2>&1" _ "$out"

if switch=$(pdf_of ink-switch.txt); then
    text=$(pdf_text "$switch")
    check "print switch: the file's text is printed" grep -q 'SWITCH-LINE-TWO' <<<"$text"
    check "print switch: the header names the file" grep -q 'ink-switch\.txt' <<<"$text"
else
    fail "no PDF for ink-switch.txt (inkwarden /p)"
fi

# ---- The screen at 192 dpi: the same printout as at the screen's usual DPI ----
if [[ -n ${multi:-} ]]; then
    copy_prefix_at_dpi "$work/prefix-192" 192
    WINEPREFIX=$work/prefix-192 run_gui dpi192 'PrintTest.ScreenAtAnotherDpiLeavesThePrintoutAlone' \
        INKWARDEN_EXPECT_DPI=192
    WINEPREFIX=$work/prefix-192 wineserver -k 2>/dev/null
    if scaled=$(pdf_of ink-dpi.txt); then
        check "screen at 192 dpi: the same number of pages" test "$(pages_of "$scaled")" = "$(pages_of "$multi")"
        for p in 1 2; do
            check "screen at 192 dpi: page $p holds the same lines" test "$(body_of "$scaled" $p)" = "$(body_of "$multi" $p)"
        done
        check "screen at 192 dpi: the body starts where it does at the usual DPI" \
            test "$(first_line_top "$scaled")" = "$(first_line_top "$multi")"
    else
        fail "no PDF for ink-dpi.txt (screen at 192 dpi)"
    fi
    rm -rf "$work/prefix-192"
fi

# ---- Cancel at random moments ----
run_gui cancel 'PrintTest.CancelAtRandomMomentsAlwaysEnds'

# ---- A queue that rejects jobs: the job fails and says so ----
# Wine before 10 hands the job to CUPS at EndDoc and the refusal back to the program. Wine 10 spools the job
# itself, so EndDoc succeeds as on Windows; its print processor meets the refusal later and then deadlocks
# on two of its own locks (the program's main thread among the waiters): there the cases cannot run.
wine_version=$(wine --version 2>/dev/null)
wine_major=$(sed -n 's/^wine-\([0-9]*\).*/\1/p' <<<"$wine_version")
if cupsreject PDF 2>/dev/null; then
    if [[ ${wine_major:-0} -lt 10 ]]; then
        run_gui failure 'Spooler/PrintFailure.*' INKWARDEN_PRINTER_REJECTS=1
    else
        echo "not run under $wine_version: the failure cases on a queue that rejects jobs (its spooler deadlocks)"
    fi
    # Another checkout's setup (scripts/cups.sh, which puts a rejecting queue back in service) waits for the
    # spooler lock this script holds, instead of taking the queue back in the middle of a failure test.
    setsid env -u INKWARDEN_SPOOLER_HELD "$root/scripts/cups.sh" >/dev/null 2>&1 &
    other=$!
    sleep 2
    check "another checkout's setup leaves the rejecting queue alone while the spooler is held" \
        bash -c 'lpstat -a PDF 2>/dev/null | grep -q "not accepting"'
    kill -- -"$other" 2>/dev/null
    wait "$other" 2>/dev/null
    cupsaccept PDF
else
    fail "could not make the PDF queue reject jobs"
fi

# ---- Nothing left in the spooler (bounded wait for cups-pdf to finish the last jobs) ----
left=""
for _ in $(seq 1 150); do
    left=$(lpstat -o PDF 2>/dev/null)
    [[ -z $left ]] && break
    sleep 0.2
done
check "no job left in the spooler: ${left:-none}" test -z "$left"

finish
