#!/bin/bash
# A 200-page text printed to the cups-pdf printer "PDF": by inkwarden /p (from confirming the Print dialog
# to the PDF on disk) and by the spooler's own text printing (lp -d PDF of the same file, from the request
# to the PDF on disk), in the same run. Prints "name value unit ratio" lines; ratio = lp's time / ours, so
# above 1 is faster.
#   INKWARDEN_BUILD  the MinGW build folder (default build/mingw)   BENCH_RUNS  runs each (default 3)
set -euo pipefail
root=${INKWARDEN_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
source "$root/scripts/env.sh"
build=${INKWARDEN_BUILD:-$root/build/mingw}
program=$build/app/inkwarden.exe
runs=${BENCH_RUNS:-3}
data=${BENCH_DATA:-$root/build/bench-data}
mkdir -p "$data"
hold_spooler
"$root/scripts/cups.sh"
export DISPLAY=${DISPLAY:-$("$root/scripts/xvfb.sh")}

out=$("$root/scripts/cups.sh" --output-folder)
mkdir -p "$out"

# 13,000 lines of 71 characters: 200 pages at the editor's 64 lines a page, and as many for lp's layout.
text=$data/ink-bench.txt
if [[ ! -f $text ]]; then
    awk 'BEGIN { for (i = 1; i <= 13000; ++i)
        printf "%05d the quick brown fox jumps over the lazy dog, printed for the bench\r\n", i }' >"$text"
fi

source "$root/bench/common.sh"
# wait_pdf PREFIX: waits (bounded, 10 minutes) until a complete PDF whose name starts with PREFIX exists.
wait_pdf() {
    local file
    for _ in $(seq 1 6000); do
        file=$(ls "$out/$1"*.pdf 2>/dev/null | head -n1)
        if [[ -n $file ]] && pdfinfo "$file" >/dev/null 2>&1; then
            echo "$file"
            return 0
        fi
        sleep 0.1
    done
    echo "bench: no PDF named $1* appeared in $out" >&2
    return 1
}

ours=()
spooled=()
peer=()
for run in $(seq 1 "$runs"); do
    rm -f "$out"/ink-bench*.pdf

    wine "$program" /p "$(winepath -w "$text")" >/dev/null 2>&1 &
    editor=$!
    dialog=""
    for _ in $(seq 1 600); do
        dialog=$(xdotool search --name '^Print$' 2>/dev/null | head -n1 || true)
        [[ -n $dialog ]] && break
        sleep 0.1
    done
    [[ -n $dialog ]] || { echo "bench: the Print dialog did not appear" >&2; kill "$editor"; exit 1; }
    sleep 0.5 # let the dialog settle
    start=$(now)
    # Enter for the Print dialog itself: the key goes to the window that has the focus, so give it the focus.
    xdotool windowfocus "$dialog" key Return
    # The program ends when EndDoc has handed the job to the spooler; the PDF comes after the conversion.
    wait "$editor" || true
    handed=$(now)
    pdf=$(wait_pdf ink-bench.txt)
    end=$(now)
    ours+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
    spooled+=("$(awk -v a="$start" -v b="$handed" 'BEGIN { print b - a }')")
    pages_ours=$(pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p')

    start=$(now)
    lp -d PDF -t ink-bench-lp "$text" >/dev/null
    pdf=$(wait_pdf ink-bench-lp)
    end=$(now)
    peer+=("$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')")
    pages_peer=$(pdfinfo "$pdf" | sed -n 's/^Pages:[[:space:]]*//p')
done
rm -f "$out"/ink-bench*.pdf

m_ours=$(printf '%s\n' "${ours[@]}" | median)
m_peer=$(printf '%s\n' "${peer[@]}" | median)
ratio=$(cost_ratio "$m_ours" "$m_peer")
m_spooled=$(printf '%s\n' "${spooled[@]}" | median)
printf 'print_%s_pages_inkwarden %.2f s %s\n' "$pages_ours" "$m_ours" "$ratio"
printf 'print_%s_pages_inkwarden_handed_to_spooler %.2f s %s\n' "$pages_ours" "$m_spooled" \
    "$(cost_ratio "$m_spooled" "$m_peer")"
printf 'print_%s_pages_lp %.2f s 1.00\n' "$pages_peer" "$m_peer"
